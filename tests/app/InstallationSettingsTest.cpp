#include "InstallationSettings.h"
#include "platform/InstallRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ServerListCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class ServerListTest : public ::testing::TestWithParam<ServerListCase> {};

TEST_P(ServerListTest, SplitsLines) {
    EXPECT_EQ(InstallationSettings::parseServerList(GetParam().bytes), GetParam().lines);
}

const QString longRoot = QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListTest,
    ::testing::Values(
        ServerListCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        // A last line without line end is kept (older readers dropped it).
        ServerListCase{"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
        ServerListCase{"EmptyLineBetweenLf", "A\n\nB\n", {"A", "", "B"}},
        // A lone CR ends the line and the next byte belongs to the next line.
        ServerListCase{"LoneCrKeepsNextByte", "A\rBC\n", {"A", "BC"}},
        ServerListCase{"CrCrIsTwoLineEnds", "A\r\rB\r\n", {"A", "", "B"}},
        ServerListCase{"LfCrIsTwoLineEnds", "A\n\rB", {"A", "", "B"}},
        ServerListCase{"StartsWithCrLf", "\r\nA\r\n", {"", "A"}},
        ServerListCase{"CrAtEnd", "A\r", {"A"}}, ServerListCase{"Empty", "", {}},
        ServerListCase{"BlanksKept", " c:\\velarix \r\n", {" c:\\velarix "}},
        ServerListCase{"ZeroByteEndsText", QByteArray("AB\0CD\r\nE\r\n", 10), {"AB", "E"}},
        ServerListCase{"Windows1252",
                       "c:\\compa\xF1\xED"
                       "a\r\n",
                       {QStringLiteral("c:\\compañía")}},
        ServerListCase{
            "HostPrefix", "127.0.0.1:/var/lib/velarix\r\n", {"127.0.0.1:/var/lib/velarix"}},
        // Lines of any length stay whole: a cut root would point at another folder.
        ServerListCase{"LongLineWhole", longRoot.toLatin1() + "\r\nB\r\n", {longRoot, "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionFile, DropsLastTwoBytes) {
    EXPECT_EQ(InstallationSettings::parseConnectionFile("srv:/datos/velarix.fdb\r\n"),
              QStringLiteral("srv:/datos/velarix.fdb"));
    EXPECT_EQ(InstallationSettings::parseConnectionFile("abc"), QStringLiteral("a"));
    EXPECT_EQ(InstallationSettings::parseConnectionFile("ab"), QString());
    EXPECT_EQ(InstallationSettings::parseConnectionFile("a"), QString());
    EXPECT_EQ(InstallationSettings::parseConnectionFile(QByteArray("ab\0cdef", 7)),
              QStringLiteral("ab"));
    EXPECT_EQ(InstallationSettings::parseConnectionFile("c:\\compa\xF1\xED"
                                                        "a\r\n"),
              QStringLiteral("c:\\compañía"));
}

TEST(ServerListFile, JoinsWithSeparatorAndToleratesMissingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(InstallationSettings::fileInInstallation(dir.path(), "SERVIDORES.cfg"),
              dir.path() + QDir::separator() + "SERVIDORES.cfg");
    EXPECT_EQ(InstallationSettings::fileInInstallation(QString(), "SERVIDORES.cfg"),
              QString(QDir::separator()) + "SERVIDORES.cfg");
    EXPECT_TRUE(InstallationSettings::loadServerList(dir.path()).isEmpty());
    QFile file(dir.filePath("SERVIDORES.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("/srv/uno\r\n/srv/dos\r\n");
    file.close();
    EXPECT_EQ(InstallationSettings::loadServerList(dir.path()),
              QStringList({"/srv/uno", "/srv/dos"}));
    // A folder of that name is no file to read.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir("SERVIDORES.cfg"));
    EXPECT_TRUE(InstallationSettings::loadServerList(other.path()).isEmpty());
}

// The registry key stands in as an INI file named by VELARIX_REGISTRO.
class RegistryStandIn : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override { qunsetenv("VELARIX_REGISTRO"); }
    void useFile(const QByteArray& contents) {
        const QString path = dir_.filePath("Velarix2021.conf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        qputenv("VELARIX_REGISTRO", QFile::encodeName(path));
    }
    QTemporaryDir dir_;
};

TEST_F(RegistryStandIn, MissingFileIsKeyNotOpened) {
    qputenv("VELARIX_REGISTRO", QFile::encodeName(dir_.filePath("no-existe.conf")));
    const RegistryRead read = InstallRegistry::readString("Directorio");
    EXPECT_FALSE(read.keyOpened);
    EXPECT_TRUE(read.value.isEmpty());
}

TEST_F(RegistryStandIn, ReadsValueAsStored) {
    useFile("[General]\nDirectorio=/opt/velarix 2021/instalación\n");
    const RegistryRead read = InstallRegistry::readString("Directorio");
    EXPECT_TRUE(read.keyOpened);
    EXPECT_EQ(read.value, QStringLiteral("/opt/velarix 2021/instalación"));
}

TEST_F(RegistryStandIn, MissingValueIsEmptyWithKeyOpened) {
    useFile("[General]\nOtro=1\n");
    const RegistryRead read = InstallRegistry::readString("Directorio");
    EXPECT_TRUE(read.keyOpened);
    EXPECT_TRUE(read.value.isEmpty());
}

TEST_F(RegistryStandIn, QuotedCommaIsOneString) {
    useFile("[General]\nDirectorio=\"/opt/Kandor, S.A./velarix\"\n");
    EXPECT_EQ(InstallRegistry::readString("Directorio").value,
              QStringLiteral("/opt/Kandor, S.A./velarix"));
}

TEST_F(RegistryStandIn, ValueOfOtherTypeRaises) {
    for (const QByteArray& contents :
         {QByteArray("[General]\nDirectorio=/opt/a, /opt/b\n"),
          QByteArray("[General]\nDirectorio=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"),
          QByteArray("[General]\nDirectorio=@ByteArray(abc)\n")}) {
        useFile(contents);
        try {
            InstallRegistry::readString("Directorio");
            ADD_FAILURE() << "no error for " << contents.constData();
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Directorio'");
        }
    }
}

} // namespace
