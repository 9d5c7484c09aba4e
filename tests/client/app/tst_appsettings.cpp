/*
 * Tests how AppSettings picks its INI file from TVK_CONFIG and the XDG folders, and what it reads
 * from a file: server address, port and backup folder, with their defaults. It also checks that
 * stored values read back unchanged through a new instance, and that it refuses to read or write
 * when its file cannot exist. Every test works inside the one QTemporaryDir the fixture owns.
 * Environment variables are swapped through ScopedEnvironment, which restores them when the test
 * function returns, so one row's environment does not carry into the next.
 */
#include "AppSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk::client;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
public:
    // The old state is captured before the change; a null QString unsets the variable, while an
    // empty one sets it to an empty value, which whichFile needs for its empty TVK_CONFIG row.
    ScopedEnvironment(const char *name, const QString &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    // Restores by m_wasSet rather than by m_old, since qgetenv returns an empty array both for an
    // unset and for an empty variable.
    ~ScopedEnvironment() {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Points at the caller's string, which must outlive this object; the tests pass literals.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

void writeFile(const QString &path, const QByteArray &content) {
    // The file closes when it leaves scope, so the content is on disk before the caller reads it;
    // a failed open returns from this helper only, still recording the failure.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void whichFile_data();
    void whichFile();
    void readsWhatTheFileSays_data();
    void readsWhatTheFileSays();
    void storesAndReadsBack_data();
    void storesAndReadsBack();
    void unusableFile();

private:
    // Shared by all tests of this run; tests reuse fixed file names in it and remove them before
    // use.
    QTemporaryDir m_dir;
};

// {tmp} stands for a temporary folder; a null TVK_CONFIG is an unset one.
void TestAppSettings::whichFile_data() {
    QTest::addColumn<QString>("tvkConfig");
    QTest::addColumn<QString>("machineFolders"); // XDG_CONFIG_DIRS
    QTest::addColumn<QString>("expected");

    QTest::addRow("TVK_CONFIG wins over a writable machine-wide file") << "{tmp}/named.ini"
                                                                       << "{tmp}/xdg"
                                                                       << "{tmp}/named.ini";
    QTest::addRow("machine-wide when it can be created") << QString() << "{tmp}/xdg"
                                                         << "{tmp}/xdg/tvk/tvk.ini";
    QTest::addRow("the user's own when the machine-wide one cannot be created")
        << QString() << "{tmp}/a-file/xdg"
        << "{tmp}/home/tvk/tvk.ini";
    QTest::addRow("an empty TVK_CONFIG counts as unset") << ""
                                                         << "{tmp}/xdg"
                                                         << "{tmp}/xdg/tvk/tvk.ini";
}

void TestAppSettings::whichFile() {
    QFETCH(QString, tvkConfig);
    QFETCH(QString, machineFolders);
    QFETCH(QString, expected);
    // A null string stays null so ScopedEnvironment unsets the variable; an empty one has no {tmp}
    // to replace and stays set but empty.
    const auto inTmp = [this](QString text) {
        return text.isNull() ? text : text.replace(QStringLiteral("{tmp}"), m_dir.path());
    };
    // a-file is a plain file, so {tmp}/a-file/xdg can never become a folder, the case where the
    // user's own file must be chosen.
    writeFile(m_dir.filePath(QStringLiteral("a-file")), "not a folder");

    const ScopedEnvironment config("TVK_CONFIG", inTmp(tvkConfig));
    const ScopedEnvironment machine("XDG_CONFIG_DIRS", inTmp(machineFolders));
    // XDG_CONFIG_HOME always points into {tmp}/home, so the fall-back is {tmp}/home/tvk/tvk.ini.
    const ScopedEnvironment user("XDG_CONFIG_HOME", inTmp(QStringLiteral("{tmp}/home")));
    QCOMPARE(AppSettings::defaultFilePath(), inTmp(expected));
    // The default constructor must choose the same file as defaultFilePath.
    QCOMPARE(AppSettings().filePath(), inTmp(expected));
}

void TestAppSettings::readsWhatTheFileSays_data() {
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<bool>("hasAddress");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("backupFolder");

    // Without a file the address is unset, which differs from an empty address, and the port is
    // 211.
    QTest::addRow("no file") << QByteArray() << false << QString() << 211 << QString();
    QTest::addRow("every key") << QByteArray("[TVKServerIP]\nAIpAddr=192.168.1.10\nPort=2111\n"
                                             "[direction]\nposition=/srv/tvk backup\n")
                               << true << "192.168.1.10" << 2111 << "/srv/tvk backup";
    QTest::addRow("an empty address is an address")
        << QByteArray("[TVKServerIP]\nAIpAddr=\n") << true << "" << 211 << QString();
    QTest::addRow("only the port")
        << QByteArray("[TVKServerIP]\nPort=3000\n") << false << QString() << 3000 << QString();
    QTest::addRow("a port that is no number")
        << QByteArray("[TVKServerIP]\nAIpAddr=h\nPort=abc\n") << true << "h" << 211 << QString();
    // 70000 is beyond the 16-bit port range and 0 is no usable port; both fall back to 211 like an
    // unparsable one.
    QTest::addRow("a port out of range")
        << QByteArray("[TVKServerIP]\nPort=70000\n") << false << QString() << 211 << QString();
    QTest::addRow("port 0") << QByteArray("[TVKServerIP]\nPort=0\n") << false << QString() << 211
                            << QString();
}

void TestAppSettings::readsWhatTheFileSays() {
    QFETCH(QByteArray, content);
    QFETCH(bool, hasAddress);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, backupFolder);
    const QString path = m_dir.filePath(QStringLiteral("read.ini"));
    // Removing first lets the no-file row run after rows that wrote read.ini.
    QFile::remove(path);
    if (!content.isNull())
        writeFile(path, content);

    const AppSettings settings(path);
    // A missing file still counts as accessible; only a path that cannot hold a file does not, as
    // unusableFile shows.
    QCOMPARE(settings.isAccessible(), true);
    QCOMPARE(settings.serverAddress().has_value(), hasAddress);
    // value_or keeps the text comparison meaningful when present, so an empty address is checked
    // as present and empty.
    QCOMPARE(settings.serverAddress().value_or(QString()), address);
    QCOMPARE(int(settings.serverPort()), port);
    QCOMPARE(settings.backupFolder(), backupFolder);
}

// Whatever an operator types in the input box comes back as typed.
void TestAppSettings::storesAndReadsBack_data() {
    QTest::addColumn<QString>("address");
    QTest::addRow("dotted") << "10.0.0.7";
    QTest::addRow("empty") << "";
    QTest::addRow("a comma, as a list would have") << "10.0.0.7, 10.0.0.8";
    QTest::addRow("spaces at the ends") << " 10.0.0.7 ";
    QTest::addRow("a host name in Chinese") << "服务器.local";
    QTest::addRow("INI syntax") << "[x]\n=;#@Variant(0)";
}

void TestAppSettings::storesAndReadsBack() {
    QFETCH(QString, address);
    // The folders new/folders do not exist yet; storing must create them.
    const QString path = m_dir.filePath(QStringLiteral("new/folders/tvk.ini"));
    QFile::remove(path);

    AppSettings settings(path);
    QVERIFY(settings.setServerAddress(address));
    QVERIFY(settings.setServerPort(2111));
    QVERIFY(settings.setBackupFolder(QStringLiteral("/备份")));

    // Read back through a second instance, so the values must have reached the file, not only the
    // first object.
    const AppSettings reread(path);
    QCOMPARE(reread.serverAddress(), std::optional<QString>(address));
    QCOMPARE(reread.serverPort(), quint16(2111));
    QCOMPARE(reread.backupFolder(), QStringLiteral("/备份"));
}

// A settings file under a path that cannot hold one: nothing is read, nothing is written.
void TestAppSettings::unusableFile() {
    writeFile(m_dir.filePath(QStringLiteral("plain-file")), "x");
    // plain-file is a file, so tvk.ini can never be created below it.
    AppSettings settings(m_dir.filePath(QStringLiteral("plain-file/tvk.ini")));
    QVERIFY(!settings.isAccessible());
    QVERIFY(!settings.setServerAddress(QStringLiteral("10.0.0.7")));
    QCOMPARE(settings.serverAddress(), std::nullopt);
    QCOMPARE(settings.serverPort(), AppSettings::DefaultPort);
}

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication and no widgets.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
