// The city's history as plots: funds, people and crime by month, and each
// year's income as bars, with the summary in words above them. It draws
// again whenever the game's history moves while it is open.
#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;
class QChart;
class QChartView;

class HistoryWindow : public QWidget {
public:
    explicit HistoryWindow(QWidget* parent);
    // Draws again when the history changed since the last time.
    void Refresh();
    // One chart per figure: "Funds", "Population", "Crime", "Income".
    QChart* ChartNamed(const QString& name) const;
    QLabel* Summary() const { return summary_; }

private:
    void Draw();

    QLabel* summary_ = nullptr;
    QChartView* views_[4] = {};
    uint32_t drawn_ = 0;
    bool drawnOnce_ = false;
};
