/*
 * Shows the city's history as four charts in a grid under a summary in words. The constructor
 * builds the widgets once and draws them. After that Refresh compares the game's change counter
 * with the one noted at the last draw, and calls Draw when they differ. Draw keeps the charts and
 * views but gives each chart new series and axes, scaled to the figures it has just read.
 */
#include "desktop/history_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineSeries>
#include <QShortcut>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game.h"

namespace {

// The position in this list is also the index into views_, and Draw fills the slots by number, so
// a new order here needs the same change there. ChartNamed looks charts up by these words.
constexpr const char* Names[] = {"Funds", "Population", "Crime", "Income"};

// The view takes ownership of the chart, and parent owns the view. The chart carries the bare name
// and the view the same name after "chart", as in "chartFunds".
QChartView* MakeView(const char* name, QWidget* parent) {
    auto* chart = new QChart;
    chart->setObjectName(name);
    chart->setTitle(name);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString("chart") + name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 190);
    view->setFocusPolicy(Qt::TabFocus);
    return view;
}

// An axis up the side with the game's own figures ("$1,200,000", "4,000")
// at round steps from lo to hi.
QCategoryAxis* FigureAxis(double lo, double hi, bool money) {
    // The step is the first of 1, 2, 5 or 10 times a power of ten that reaches a quarter of the
    // span. For 0 to 1,200,000 the quarter is 300,000, so 100,000 and 200,000 are passed over and
    // 500,000 is taken. The minimum of 1 keeps steps whole, so that no two labels round to the
    // same figure.
    const double raw = std::max((hi - lo) / 4, 1.0);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw) break;
    }
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Both ends move outwards to a multiple of the step: -30,000 to 50,000 has step 20,000 and
    // runs from -40,000 to 60,000.
    const double from = std::floor(lo / step) * step;
    const double to = std::ceil(hi / step) * step;
    axis->setStartValue(from);
    // The half step of slack keeps the top label even if the repeated addition drifts a little.
    for (double v = from; v <= to + step / 2; v += step) {
        const auto figure = static_cast<int64_t>(std::llround(v));
        axis->append(QString::fromLatin1(
                         (money ? Game::MoneyText(figure) : Game::GroupedNumber(figure)).c_str()),
                     v);
    }
    axis->setRange(from, to);
    return axis;
}

// A month's place on the time axis: 1900.0 is January 1900.
double When(const Game::HistoryPoint& p) {
    // Months count from 1, so July 1950 is 1950 + 6 / 12.0 = 1950.5.
    return p.Year + (p.Month - 1) / 12.0;
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("historyWindow");
    setWindowTitle("City history");
    setAccessibleName("City history");
    summary_ = new QLabel(this);
    summary_->setObjectName("historySummary");
    summary_->setWordWrap(true);
    // The summary takes the keys first, so a reader says it on opening.
    summary_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // This has to follow the interaction flags, because setting those changes the label's focus
    // policy too.
    summary_->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        views_[i] = MakeView(Names[i], this);
        grid->addWidget(views_[i], i / 2, i % 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(grid, 1);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(680, 480);
    Draw();
}

// The match is exact and case-sensitive; an unknown name gives null.
QChart* HistoryWindow::ChartNamed(const QString& name) const {
    for (QChartView* v : views_)
        if (v->chart()->objectName() == name) return v->chart();
    return nullptr;
}

void HistoryWindow::Refresh() {
    if (!drawnOnce_ || drawn_ != Game::HistoryChanges()) Draw();
}

void HistoryWindow::Draw() {
    // Noted before the figures are read, so a later change makes the next Refresh draw again.
    drawn_ = Game::HistoryChanges();
    drawnOnce_ = true;
    const std::vector<Game::HistoryPoint> points = Game::HistoryPoints();
    const std::vector<Game::HistoryIncome> incomes = Game::HistoryIncomes();
    const QString summary = QString::fromLatin1(Game::HistorySummary().c_str());
    summary_->setText(summary);
    summary_->setAccessibleName(summary);

    // Takes the points as oldest first. With no points the axis shows 1900 to 1901, and a single
    // month is widened to one month's width so that the range is never empty.
    const double first = points.empty() ? 1900 : When(points.front());
    const double last = points.empty() ? 1901 : std::max(When(points.back()), first + 1.0 / 12);
    const auto line = [&](int which, auto value, bool money) {
        QChart* chart = views_[which]->chart();
        chart->removeAllSeries();
        for (QAbstractAxis* a : chart->axes()) chart->removeAxis(a);
        auto* series = new QLineSeries;
        // Starting from 0 and 1 keeps zero on the axis and gives an empty history a range to draw.
        double lo = 0, hi = 1;
        for (const Game::HistoryPoint& p : points) {
            const double v = static_cast<double>(value(p));
            series->append(When(p), v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        chart->addSeries(series);
        auto* x = new QValueAxis;
        x->setTitleText("Year");
        x->setLabelFormat("%.0f");
        x->setRange(first, last);
        // A tick at each new year.
        x->setTickType(QValueAxis::TicksDynamic);
        // Ticks sit on whole years, and past eight years they spread out. From 1900.5 to 1920 the
        // interval is ceil(19.5 / 8) = 3, which puts them at 1901, 1904 and so on to 1919.
        x->setTickAnchor(std::ceil(first));
        x->setTickInterval(std::max(1.0, std::ceil((last - first) / 8)));
        QCategoryAxis* y = FigureAxis(lo, hi, money);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // A series can be attached only to an axis of the same chart, so both are added first.
        series->attachAxis(x);
        series->attachAxis(y);
        views_[which]->setAccessibleName(QString(Names[which]) + " by month");
        views_[which]->setAccessibleDescription(summary);
    };
    line(
        0, [](const Game::HistoryPoint& p) { return p.Funds; }, true);
    line(
        1, [](const Game::HistoryPoint& p) { return p.Population; }, false);
    line(
        2, [](const Game::HistoryPoint& p) { return p.Crime; }, false);

    QChart* chart = views_[3]->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) chart->removeAxis(a);
    auto* set = new QBarSet("Income");
    QStringList years;
    double lo = 0, hi = 1;
    // Bars and year labels are filled in the same pass, because a bar finds its label by position
    // alone.
    for (const Game::HistoryIncome& i : incomes) {
        *set << static_cast<double>(i.Income);
        years << QString::number(i.Year);
        lo = std::min(lo, static_cast<double>(i.Income));
        hi = std::max(hi, static_cast<double>(i.Income));
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->setTitleText("Year");
    x->append(years);
    QCategoryAxis* y = FigureAxis(lo, hi, true);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    views_[3]->setAccessibleName("Income by year");
    views_[3]->setAccessibleDescription(summary);
}
