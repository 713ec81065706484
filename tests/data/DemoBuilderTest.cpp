// The demo installation: its files, the image folder's tricky names, and a company database
// whose generated articles match what the builder says they are.
#include "DemoDatabase.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Binary mode keeps "\r\n" intact, so line endings are compared byte for byte.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DemoBuilder, InstallationFilesImagesAndDatabase) {
    DemoDatabase demo(60, 12);
    // The server list ends with a CRLF, while the registry file below uses bare newlines.
    EXPECT_EQ(fileBytes(demo.instalacion() / "SERVIDORES.cfg"), demo.servidorRoot() + "\r\n");
    EXPECT_EQ(fileBytes(demo.registro()),
              "[General]\nDirectorio=" + demo.instalacion().string() + "\n");
    EXPECT_EQ(demo.database(),
              (demo.dir() / "servidor" / "datos" / "001" / "velarix.fdb").string());

    std::set<std::string> names;
    // Every entry of the image folder is recorded, directories included. This lets the folder
    // named like a picture count among the expected names without being opened as an image.
    for (const auto& e : fs::directory_iterator(demo.imagenes())) {
        const std::string name = e.path().filename().string();
        names.insert(name);
        if (e.is_directory()) continue;
        const std::string bytes = fileBytes(e.path());
        const bool bmp = name.ends_with(".bmp") || name.ends_with(".BMP");
        // Files ending in .bmp or .BMP must start with "BM", every other file must start with the
        // other two-byte header, and Qt must also be able to decode each one.
        EXPECT_EQ(bytes.substr(0, 2), bmp ? "BM" : "\xFF\xD8") << name;
        EXPECT_FALSE(QImage(QString::fromStdString(e.path().string())).isNull()) << name;
    }
    for (const char* expected : {"123.jpg", "123.JPG", "123.foto.jpg", "ABCDEFGHIJKLMNOP.jpg",
                                 "NOEXISTE01.jpg", "ZZZ999.bmp", "carpeta.jpg"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    EXPECT_TRUE(fs::is_directory(demo.imagenes() / "carpeta.jpg"));
    EXPECT_EQ(names.count(DemoBuilder::articleCode(5) + ".JPG"), 1u);
    // The bound is the constructor's second argument, 12, plus the seven fixed names checked
    // above. It is only a lower bound, so extra files do not fail it.
    EXPECT_GE(names.size(), 12u + 7u);

    TSQLConnection c;
    demo.configure(c);
    // Ordering by arti_fecha makes row i correspond to generated article i. Each row's code,
    // description and photo flag can then be checked against the builder's functions for the same
    // index.
    TSQLQuery q("Q", &c, "select arti_cod, arti_des, arti_foto from articulo order by arti_fecha");
    q.open();
    long i = 0;
    std::string all;
    while (q.next()) {
        EXPECT_EQ(q.text(0), DemoBuilder::articleCode(i));
        EXPECT_EQ(q.text(1), DemoBuilder::articleDescription(i));
        EXPECT_EQ(q.isNull(2), !DemoBuilder::articleHasPhoto(i)) << i;
        all += std::string(q.text(1)) + "\n";
        ++i;
    }
    // All 60 articles from the constructor's first argument must come back.
    EXPECT_EQ(i, 60);
    // Windows-1252 accents and the characters that exports must escape.
    for (const char* piece : {"\xF1", "\xE9", "\"", ";", "&", "{", "}", "\\", "'"})
        EXPECT_NE(all.find(piece), std::string::npos) << piece;

    q.setSQL("select count(*) from fotos_articulo");
    q.open();
    ASSERT_TRUE(q.next());
    // count(*) comes back as a decimal, whose units field holds the plain count.
    EXPECT_EQ(q.decimal(0).units, 1); // the article whose picture already exists
    q.setSQL("select count(*) from configuracion");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.decimal(0).units, 6);
}
} // namespace
