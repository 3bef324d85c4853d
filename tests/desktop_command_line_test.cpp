// Runs the built game as a player would from a terminal, with no display at
// all: --help and --version must answer before the toolkit looks for one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

struct Outcome {
    int status = -1;  // -1 when the program crashed or hung
    QString out, err;
};

Outcome RunGame(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform that needs a display, and none: opening a window would abort.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(VERDLOW_EXE, args);
    Outcome outcome;
    if (!game.waitForFinished(30000)) {
        game.kill();
        game.waitForFinished();
        return outcome;
    }
    if (game.exitStatus() == QProcess::NormalExit) outcome.status = game.exitCode();
    outcome.out = QString::fromLocal8Bit(game.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(game.readAllStandardError());
    return outcome;
}

}  // namespace

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
    for (const char* help : {"--help", "-h"}) {
        const Outcome run = RunGame({help});
        EXPECT_EQ(run.status, 0) << help << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("Usage: verdlow [options]\n")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("--version")) << run.out.toStdString();
        EXPECT_EQ(run.err, "");
    }
    for (const char* version : {"--version", "-v"}) {
        const Outcome run = RunGame({version});
        EXPECT_EQ(run.status, 0) << version << run.err.toStdString();
        EXPECT_EQ(run.out, "verdlow " VERDLOW_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithStatus2) {
    const struct {
        QStringList args;
        QString named;  // what the message must point at
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"save.bin"}, "save.bin"},
        {{"-platform", "offscreen"}, "platform"},
        {{"--version", "extra"}, "extra"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunGame(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_TRUE(run.err.contains(c.named)) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("verdlow --help")) << what;
    }
}
