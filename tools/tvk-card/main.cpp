// tvk-card: the card reader/writer's own tool. It works on the reader folder the client's
// settings name ([card] ReaderFolder, docs/card.md), or on the one --reader gives:
//   tvk-card insert --port N --blank [--access-code CODE]   a blank subscriber card
//   tvk-card insert --port N --wrong-type                   a card the reader refuses
//   tvk-card eject --port N
//   tvk-card show --port N                                  every field of the card
//   tvk-card list                                           the ports and their cards
//   tvk-card set-area N                                     the reader's area number

#include "AppSettings.h"
#include "CardReaderError.h"
#include "CardSettings.h"
#include "CardTool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <optional>

using namespace tvk::client;

namespace {

// Bad command lines answer 2, apart from the 1 that CardTool or a CardReaderError gives for a
// refused or failed command.
constexpr int UsageError = 2;

// The options live in one object, so main registers them and run asks the parser about the very
// same options.
struct Options {
    QCommandLineOption reader{QStringLiteral("reader"),
                              QStringLiteral("The reader folder (default: from the settings)."),
                              QStringLiteral("folder")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("The serial port: 1 for 串口1."),
                            QStringLiteral("n")};
    QCommandLineOption blank{QStringLiteral("blank"), QStringLiteral("Insert a blank card.")};
    QCommandLineOption wrongType{QStringLiteral("wrong-type"),
                                 QStringLiteral("Insert a card of another type.")};
    QCommandLineOption accessCode{
        QStringLiteral("access-code"),
        QStringLiteral("The blank card's access code (default: the one the client writes)."),
        QStringLiteral("code")};
};

// Any text toInt rejects, including an empty value, gives no number. Negative numbers pass and are
// checked by the callers.
std::optional<int> number(const QString &text) {
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

int usage(QTextStream &err, const QString &problem) {
    err << "tvk-card: " << problem << "\n"
        << "usage: tvk-card [--reader DIR] insert --port N (--blank [--access-code CODE] | "
           "--wrong-type)\n"
        << "       tvk-card [--reader DIR] eject|show --port N\n"
        << "       tvk-card [--reader DIR] list\n"
        << "       tvk-card [--reader DIR] set-area N\n";
    return UsageError;
}

int run(const QCommandLineParser &parser, const Options &options, QTextStream &out,
        QTextStream &err) {
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usage(err, QStringLiteral("no command"));
    // The settings are read for every command. They supply the reader folder when --reader is
    // absent and the default access code for a blank card.
    const CardSettings settings(AppSettings::defaultFilePath());
    const QString folder =
        parser.isSet(options.reader) ? parser.value(options.reader) : settings.readerFolder();
    CardTool tool{ReaderFolder(folder), out, err};

    const QString command = arguments.first();
    if (command == u"list")
        return tool.list();
    if (command == u"set-area") {
        // set-area takes exactly one number after the command: "set-area 7" sets 7, while
        // "set-area", "set-area 7 8" and "set-area -1" print usage.
        const auto area = arguments.size() == 2 ? number(arguments[1]) : std::nullopt;
        return area && *area >= 0 ? tool.setArea(*area)
                                  : usage(err, QStringLiteral("set-area needs a number"));
    }
    // Every command other than list and set-area needs a port of 1 or more. The port is checked
    // before the command name, so an unknown command without --port is reported as missing the
    // port.
    const auto port = number(parser.value(options.port));
    if (!port || *port < 1)
        return usage(err, QStringLiteral("%1 needs --port N (1 or more)").arg(command));
    if (command == u"insert") {
        // Equal answers mean both flags or neither were given; exactly one of them is required.
        if (parser.isSet(options.blank) == parser.isSet(options.wrongType))
            return usage(err, QStringLiteral("insert needs --blank or --wrong-type"));
        if (parser.isSet(options.wrongType))
            return tool.insertWrongType(*port);
        // The settings' access code is used only when --access-code is absent.
        return tool.insertBlank(*port, parser.isSet(options.accessCode)
                                           ? parser.value(options.accessCode)
                                           : settings.accessCode());
    }
    if (command == u"eject")
        return tool.eject(*port);
    if (command == u"show")
        return tool.show(*port);
    return usage(err, QStringLiteral("unknown command %1").arg(command));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tvk-card"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The TVK card reader folder's tool."));
    parser.addHelpOption();
    const Options options;
    parser.addOptions(
        {options.reader, options.port, options.blank, options.wrongType, options.accessCode});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("insert, eject, show, list or set-area"));
    // process ends the program itself on --help or an unknown option, before any settings are
    // read.
    parser.process(application);

    // A CardReaderError raised while a command runs is reported like a refusal and answers 1.
    try {
        return run(parser, options, out, err);
    } catch (const CardReaderError &error) {
        err << "tvk-card: " << error.message() << '\n';
        return 1;
    }
}
