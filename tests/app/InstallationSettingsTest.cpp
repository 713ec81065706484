/*
 * Tests how installation settings are read: the server list and connection file are parsed from
 * raw bytes, files are located in the install folder, and the registry value is looked up.
 * Server-list bytes are split into lines on CR, LF or CR LF; text stops at a zero byte; and the
 * bytes are decoded so that \xF1 and \xED become ñ and í. Registry reads go either through an INI
 * file whose path is in VELARIX_REGISTRO, or through a lambda given in place of the Windows
 * registry views. The lambda also records which views were asked and in what order.
 */
#include "InstallationSettings.h"
#include "platform/InstallRegistry.h"

#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One parameter row: name becomes the suffix of the generated test name, bytes is the raw file
// content and lines is the list the parser must return.
struct ServerListCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

class ServerListTest : public ::testing::TestWithParam<ServerListCase> {};

// Runs once per row of the instantiation below, comparing the whole parsed list.
TEST_P(ServerListTest, SplitsLines) {
    EXPECT_EQ(InstallationSettings::parseServerList(GetParam().bytes), GetParam().lines);
}

// 5 + 300 = 305 characters, all Latin-1, so the same string serves as input bytes and as the
// expected line.
const QString longRoot = QStringLiteral("/srv/") + QString(300, QLatin1Char('x'));

// The name lambda turns each case's name into its test name, so names must stay unique and fit as
// identifiers. Example: "A\r\rB\r\n" gives A, "", B because each CR ends a line on its own.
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

// Two bytes are cut from the end whatever they are, before text stops at a zero byte: "ab\0cdef"
// loses "ef", leaving "ab\0cd", which reads as "ab".
TEST(ConnectionFile, DropsLastTwoBytes) {
    EXPECT_EQ(InstallationSettings::parseConnectionFile("srv:/datos/velarix.fdb\r\n"),
              QStringLiteral("srv:/datos/velarix.fdb"));
    // Three bytes minus two leaves "a"; two bytes or fewer leave an empty string.
    EXPECT_EQ(InstallationSettings::parseConnectionFile("abc"), QStringLiteral("a"));
    EXPECT_EQ(InstallationSettings::parseConnectionFile("ab"), QString());
    EXPECT_EQ(InstallationSettings::parseConnectionFile("a"), QString());
    EXPECT_EQ(InstallationSettings::parseConnectionFile(QByteArray("ab\0cdef", 7)),
              QStringLiteral("ab"));
    EXPECT_EQ(InstallationSettings::parseConnectionFile("c:\\compa\xF1\xED"
                                                        "a\r\n"),
              QStringLiteral("c:\\compañía"));
}

// The native separator is added even for an empty root, so the result is separator plus name. A
// missing file or a folder of that name yields an empty list rather than an error.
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
    // Clears the variable so the path of this test's file does not outlive the test.
    void TearDown() override { qunsetenv("VELARIX_REGISTRO"); }
    // Each call truncates and rewrites the same file, then points VELARIX_REGISTRO at it;
    // ValueIsPlainText relies on this to reuse one file for every case.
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

// A path with no file behind it counts as a key that could not be opened, with an empty value.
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

// An existing file without the value still counts as an opened key, unlike a missing file.
TEST_F(RegistryStandIn, MissingValueIsEmptyWithKeyOpened) {
    useFile("[General]\nOtro=1\n");
    const RegistryRead read = InstallRegistry::readString("Directorio");
    EXPECT_TRUE(read.keyOpened);
    EXPECT_TRUE(read.value.isEmpty());
}

// The surrounding quotes are removed and the comma stays inside the one value.
TEST_F(RegistryStandIn, QuotedCommaIsOneString) {
    useFile("[General]\nDirectorio=\"/opt/Kandor, S.A./velarix\"\n");
    EXPECT_EQ(InstallRegistry::readString("Directorio").value,
              QStringLiteral("/opt/Kandor, S.A./velarix"));
}

// The registry holds a string and the stand-in is read as one: nothing in the text is taken
// for a serialized value or a list.
TEST_F(RegistryStandIn, ValueIsPlainText) {
    // Besides plain text, these rows show that lowercase "directorio" matches, CR LF ends are
    // read, and blanks around '=' and at the end are trimmed. A value before any section counts as
    // [General], and [General] is found after another section.
    const struct {
        QByteArray contents;
        QString value;
    } cases[] = {
        {"[General]\nDirectorio=/opt/a, /opt/b\n", "/opt/a, /opt/b"},
        {"[General]\nDirectorio=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xff)\n",
         "@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xff)"},
        {"[General]\nDirectorio=@ByteArray(abc)\n", "@ByteArray(abc)"},
        {"[General]\r\ndirectorio = /opt/velarix;2021 \r\n", "/opt/velarix;2021"},
        {"; instalación\nDirectorio=/antes/de/secciones\n[Otra]\nDirectorio=/no\n",
         "/antes/de/secciones"},
        {"[Otra]\nDirectorio=/no\n[General]\nDirectorio=/si\n", "/si"},
    };
    for (const auto& c : cases) {
        useFile(c.contents);
        const RegistryRead read = InstallRegistry::readString("Directorio");
        EXPECT_TRUE(read.keyOpened);
        EXPECT_EQ(read.value, c.value) << c.contents.constData();
    }
}

// The key is looked for in the 32-bit view of the registry first, where the suite's 32-bit
// installer writes it, then in the 64-bit view. A fake registry stands in for Windows.
TEST(RegistryViews, ThirtyTwoBitViewFirstThenSixtyFour) {
    using Kind = RegistryValue::Kind;
    // A view of nullopt means the key is absent there; opened, value and viewsAsked are the
    // expected outcome.
    struct Case {
        const char* what;
        std::optional<RegistryValue> view32;
        std::optional<RegistryValue> view64;
        bool opened;
        QString value;
        int viewsAsked;
    };
    // Kind::Missing models a key that opens but holds no value. The lookup then stops at the
    // 32-bit view with an empty value and never asks the 64-bit one.
    const RegistryValue instalado{Kind::String, "C:\\Velarix2021"};
    const RegistryValue otro{Kind::String, "D:\\Otro"};
    const RegistryValue sinValor{Kind::Missing, {}};
    const Case cases[] = {
        {"en la vista de 32 bits", instalado, otro, true, "C:\\Velarix2021", 1},
        {"sólo en la de 64 bits", std::nullopt, otro, true, "D:\\Otro", 2},
        {"en ninguna", std::nullopt, std::nullopt, false, "", 2},
        {"clave sin valores en 32 bits", sinValor, otro, true, "", 1},
        {"texto con cero", RegistryValue{Kind::String, QStringLiteral("C:\\V") + QChar(0) + "x"},
         std::nullopt, true, "C:\\V", 1},
    };
    // asked collects the views in the order the lookup calls the lambda.
    for (const Case& c : cases) {
        std::vector<RegistryView> asked;
        const RegistryRead read =
            InstallRegistry::readString("Directorio", [&](RegistryView view, const QString& name) {
                EXPECT_EQ(name, QStringLiteral("Directorio"));
                asked.push_back(view);
                return view == RegistryView::Bits32 ? c.view32 : c.view64;
            });
        EXPECT_EQ(read.keyOpened, c.opened) << c.what;
        EXPECT_EQ(read.value, c.value) << c.what;
        // The size is asserted first so front() is never called on an empty vector.
        ASSERT_EQ(asked.size(), size_t(c.viewsAsked)) << c.what;
        EXPECT_EQ(asked.front(), RegistryView::Bits32) << c.what;
    }
}

// A value of another type ends the read with an exception naming the value, instead of giving an
// empty string. Reaching the next line means nothing was thrown.
TEST(RegistryViews, ValueOfOtherTypeRaises) {
    try {
        InstallRegistry::readString("Directorio", [](RegistryView, const QString&) {
            return std::optional<RegistryValue>(RegistryValue{RegistryValue::Kind::OtherType, {}});
        });
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Directorio'");
    }
}

} // namespace
