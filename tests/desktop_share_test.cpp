// The history window's plots, and a city shared by link through the File
// menu: raw deflate, the import's check and question, nothing written on a
// refusal or a no.
#include <gtest/gtest.h>

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/month.h"
#include "desktop/city_link.h"
#include "desktop/command_line.h"
#include "desktop/form1.h"
#include "tests/all_floors.h"
#include "tests/demo_city.h"
#include "tests/desktop_window_fixture.h"
#include "tests/save_fixtures.h"

namespace {

// Drives the real window's history and city-link actions with every dialog replaced by a lambda,
// so no test waits for a player. What the game would say or ask lands in `told` and `questions`,
// while `pasted` and `answer` stand for what the player types and chooses. The timers are stopped,
// so months pass only when a test fires the timeout or calls `CityMonth` itself.
struct Share : StartedWindow {
    // `told` takes both failures and the notice after sharing, so a test that counts messages has
    // to clear it first.
    QStringList told, questions;
    QString clipboard, pasted;
    // False declines an import, so a test that wants one must set this before triggering it.
    bool answer = false;

    void SetUp() override {
        StartedWindow::SetUp();
        StopTimers();
        FileMenuDialogs& d = form->Dialogs();
        d.ConfirmImport = [this](const QString& q) {
            questions << q;
            return answer;
        };
        d.TellFailure = [this](const QString& text) { told << text; };
        d.TellShared = [this](const QString& text) { told << text; };
        d.PutOnClipboard = [this](const QString& text) { clipboard = text; };
        d.AskCityLink = [this] { return pasted; };
    }
    void Trigger(const char* name) const { form->findChild<QAction*>(name)->trigger(); }
    // Reads the clipboard right after the trigger, which works because the replaced hook runs
    // within it. If sharing put nothing there, the text of an earlier call would come back.
    QString Shared() {
        Trigger("mnuShare");
        return clipboard;
    }
};

TEST_F(Share, HistoryWindowPlotsTheGamesNumbersAndFollowsTheMonths) {
    for (int col = 0; col < 6; ++col) PlaceAt(KindSmallHouse, col, 2);
    // One history point per month: 14 ticks give the 14 points expected below, enough to pass a
    // year's end.
    for (int i = 0; i < 14; ++i) QMetaObject::invokeMethod(form->TILEDATAUPDATE(), "timeout");
    Trigger("mnuHistory");
    HistoryWindow* w = form->History();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const std::vector<Game::HistoryPoint> points = Game::HistoryPoints();
    ASSERT_EQ(points.size(), 14u);
    // Looks the points up afresh on each call, so the same lambda sees the month added at the end
    // of the test.
    const auto series = [&](const char* chart) {
        return static_cast<QLineSeries*>(w->ChartNamed(chart)->series().at(0))->points();
    };
    for (size_t i = 0; i < points.size(); ++i) {
        // January falls on the whole year and each later month a twelfth further: July is 6 / 12,
        // so year + 0.5.
        const double when = points[i].Year + (points[i].Month - 1) / 12.0;
        EXPECT_EQ(series("Funds")[i], QPointF(when, points[i].Funds)) << i;
        EXPECT_EQ(series("Population")[i], QPointF(when, points[i].Population)) << i;
        EXPECT_EQ(series("Crime")[i], QPointF(when, points[i].Crime)) << i;
    }
    EXPECT_EQ(points.back().Funds, Money);
    EXPECT_GT(points.back().Population, 0);
    auto* bars = static_cast<QBarSeries*>(w->ChartNamed("Income")->series().at(0));
    ASSERT_EQ(bars->barSets().at(0)->count(), 1);
    EXPECT_EQ(bars->barSets().at(0)->at(0), *IncomeThisYear);
    EXPECT_EQ(w->Summary()->text().toStdString(), Game::HistorySummary());
    EXPECT_FALSE(w->ChartNamed("Funds")->axes(Qt::Horizontal).at(0)->titleText().isEmpty());

    // The window is still open and is not triggered again, so the fifteenth point has to come from
    // the tick alone.
    QMetaObject::invokeMethod(form->TILEDATAUPDATE(), "timeout");
    EXPECT_EQ(series("Population").size(), 15);
}

TEST_F(Share, ALinkRoundTripsTheCityByteForByteWithinItsSize) {
    const std::string fresh = SharedCityText();
    EXPECT_LE(fresh.size(), 1000u) << "a new city";
    // Half the cells built, and years of growth.
    Money = 100000000;
    // Every second row is filled, with the kind cycling along it: in row 0, column 0 gets a road,
    // column 1 kind 0, column 2 kind 1, column 3 a road again.
    for (int col = 0; col < MapCols; ++col)
        for (int row = 0; row < MapRows; row += 2)
            PlaceAt((col + row) % 3 == 0 ? KindRoadStraight : (col + row) % 3 - 1, col, row);
    for (int i = 0; i < 30; ++i) CityMonth();
    const std::vector<uint8_t> city = ExportCity();
    const QString text = Shared();
    EXPECT_LE(text.size(), 6000) << "a town half built";
    EXPECT_TRUE(told.back().startsWith("The city's text is on the clipboard"))
        << told.back().toStdString();

    // Starts over first; otherwise the city would still equal the exported bytes even if the
    // import did nothing.
    ASSERT_TRUE(OnNewCityCommand(nullptr));
    answer = true;
    // A whole address is pasted, not just the city's text, so the import has to find the part
    // after `#city=`.
    pasted = "https://example.org/verdlow/#city=" + text;
    Trigger("mnuOpenShared");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("with the shared city")) << questions[0].toStdString();
    EXPECT_EQ(ExportCity(), city);
    // An accepted import reaches the save file as well as the running game.
    EXPECT_EQ(ReadAll(SaveFilePath), city);
}

TEST_F(Share, CutGarbledOversizedOrDeclinedLinksChangeNothing) {
    ASSERT_TRUE(SaveCity());
    // The link carries 4242 in funds while the city in play and on disk has 1000000, so an import
    // that slipped through would show in `Money`.
    Money = 4242;
    const std::string text = Shared().toStdString();
    Money = 1000000;
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> saved = ReadAll(SaveFilePath);

    // One byte over a city's size: 27,561 against the limit of 27,560.
    std::vector<uint8_t> longer = ExportCity();
    longer.push_back(1);
    // A few kilobytes that would inflate to ten megabytes.
    const std::vector<uint8_t> bomb(10 << 20, 0);
    // Two cuts, one character outside the link's alphabet, one valid character swapped for another
    // (B where an A stood, else A, so it always differs), and two well-formed links whose contents
    // are too long.
    const struct {
        std::string link;
        const char* why;
    } refused[] = {
        {text.substr(0, text.size() / 2), "cut short"},
        {text.substr(0, text.size() - 12), "cut short"},
        {text.substr(0, 40) + "!" + text.substr(41), "garbled"},
        {text.substr(0, 40) + (text[40] == 'A' ? "B" : "A") + text.substr(41),
         "not a Verdlow city"},
        {Game::CityLinkText(RawDeflate(longer)), "more than a city's 27,560 bytes"},
        {Game::CityLinkText(RawDeflate(bomb)), "more than a city's 27,560 bytes"},
    };
    // The player would say yes, so only the check itself can keep these links out.
    answer = true;
    for (const auto& r : refused) {
        told.clear();
        form->FileMenu().OpenSharedCity(QString::fromStdString(r.link));
        ASSERT_EQ(told.size(), 1) << r.why;
        EXPECT_TRUE(told[0].startsWith("The shared city is not a Verdlow city: "))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(r.why)) << r.why << ": " << told[0].toStdString();
        EXPECT_EQ(Money, 1000000);
        EXPECT_EQ(ReadAll(SaveFilePath), saved);
    }
    // Each bad link was refused before the question was put.
    EXPECT_TRUE(questions.isEmpty());

    // The intact link passes the check and is asked about once; the no alone leaves the city and
    // the file as they were.
    answer = false;
    form->FileMenu().OpenSharedCity(QString::fromStdString(text));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(Money, 1000000);
    EXPECT_EQ(ReadAll(SaveFilePath), saved);
}

TEST(ShareCommandLine, OpenCityIsKeptForTheWindow) {
    // Writable arrays, since `argv` holds pointers to non-const char and string literals cannot be
    // passed that way.
    char prog[] = "verdlow", opt[] = "--open-city", link[] = "v1.AAAA";
    char* argv[] = {prog, opt, link};
    EXPECT_EQ(HandleCommandLine(3, argv), std::nullopt);
    EXPECT_EQ(CommandLineCityLink, "v1.AAAA");
    // The link is a global, so it is emptied for the tests that follow in this process.
    CommandLineCityLink.clear();
}

}  // namespace
