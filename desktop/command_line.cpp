/*
 * Turns the arguments into either an exit code or a stored city link. HandleCommandLine returns 2
 * for bad usage and 0 after printing help or the version; nullopt means the program should go on,
 * with the link left in CommandLineCityLink.
 */
#include "desktop/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

std::string CommandLineCityLink;

std::optional<int> HandleCommandLine(int argc, char** argv) {
    QCoreApplication::setApplicationName("verdlow");
    QCoreApplication::setApplicationVersion(VERDLOW_VERSION);
    QStringList args;
    // Starts at 0 because parse() takes the first entry as the program's name.
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform" is one unknown option, not seven unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Verdlow: build a small city through the seasons.\n"
        "The city is saved at every new year and when the window is closed.");
    // Our own options: Qt's help would also offer --help-all, which lists the
    // toolkit's options, and those are not taken here.
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    parser.addOption(help);
    const QCommandLineOption version({"v", "version"}, "Show the version and exit.");
    parser.addOption(version);
    const QCommandLineOption openCity(
        "open-city", "Open a shared city (its link, or the text after #city=), after asking.",
        "link");
    parser.addOption(openCity);

    const auto refuse = [](const QString& why) {
        std::fprintf(stderr, "verdlow: %s\nTry 'verdlow --help' for more information.\n",
                     qPrintable(why));
        return 2;
    };
    // parse() reports errors to its caller, whereas process() would end the program itself.
    if (!parser.parse(args)) return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QString("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]));
    }
    // Help is tested before the version, so "-h -v" prints the help alone. Both come after the
    // error checks, so "--help extra" is refused with 2.
    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program itself.
        QString text = parser.helpText();
        text.replace("<executable_name>", "verdlow");
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("verdlow %s\n", VERDLOW_VERSION);
        return 0;
    }
    // Without --open-city the value is empty, and so is the stored link.
    CommandLineCityLink = parser.value(openCity).toStdString();
    return std::nullopt;
}
