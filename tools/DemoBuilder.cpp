/*
 * Builds a demo installation: a file naming the server root, an ini-style registry file, a fresh
 * Firebird company database with schema, generated articles and settings, and optionally a folder
 * of generated pictures whose names exercise an image import. build sets the order: directories
 * and small files first, then removal of any old database file, then createCompanyDatabase, then
 * writeImages. Article codes and descriptions come from the same formulas in C++ (articleCode,
 * articleDescription) and in the server-side loop, so callers can predict them. Text sent to the
 * database is converted from UTF-8 to Windows-1252 first.
 */
#include "DemoBuilder.h"

#include "FirebirdDriver.h"
#include "Windows1252.h"
#include "driver/FirebirdStatement.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <fstream>
#include <ostream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// "host:/path" goes through a server; a drive letter ("C:\...") does not count as a host.
bool hasHostPrefix(const std::string& location, std::string* localPath) {
    // Only a colon at index 2 or later marks a host. "C:\db.fdb" has it at 1 and stays local,
    // while "srv:/data/e.fdb" yields the local path "/data/e.fdb". localPath may be null when only
    // the answer is needed.
    const auto colon = location.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (localPath) *localPath = location.substr(colon + 1);
    return true;
}

// Directories a server opens must be writable by the server's own user.
void makeServerDirectory(const fs::path& dir) {
    fs::create_directories(dir);
    // Without a firebird account the directories are only created. Otherwise ownership passes from
    // dir upward, stopping at the root, at the first failing chown, or after the directory just
    // below /var/tmp, so /var/tmp itself keeps its owner.
    if (const passwd* pw = getpwnam("firebird")) {
        for (fs::path p = dir; !p.empty() && p != p.root_path(); p = p.parent_path()) {
            if (chown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0) break;
            if (p.parent_path() == "/var/tmp") break;
        }
    }
}

// The list sizes matter to the server loop: 40 nouns and 32 attributes match its MOD 40 and MOD
// 32, and the 6 prefixes and 6 units match MOD 6.
const std::array<const char*, 40> kNouns = {"Tornillo",
                                            "Tuerca",
                                            "Arandela",
                                            "Martillo",
                                            "Destornillador",
                                            "Llave inglesa",
                                            "Alicate",
                                            "Cinta métrica",
                                            "Pintura acrílica",
                                            "Brocha",
                                            "Rodillo",
                                            "Cable dúplex",
                                            "Bombillo ahorrador",
                                            "Interruptor",
                                            "Tomacorriente",
                                            "Tubería PVC",
                                            "Codo sanitario",
                                            "Grifo",
                                            "Manguera",
                                            "Cerradura",
                                            "Candado",
                                            "Bisagra",
                                            "Clavo",
                                            "Taladro percutor",
                                            "Broca",
                                            "Lija",
                                            "Pegante",
                                            "Silicona",
                                            "Teja ondulada",
                                            "Cemento gris",
                                            "Baldosa cerámica",
                                            "Carretilla",
                                            "Pala",
                                            "Azadón",
                                            "Tijera de podar",
                                            "Guante de carnaza",
                                            "Casco de seguridad",
                                            "Escalera tijera",
                                            "Extensión eléctrica",
                                            "Señal reflectiva"};
// The attributes hold quotes, semicolons, ampersands, braces, backslashes and accented letters,
// all of which reach the database through sqlQuoted and cp1252.
const std::array<const char*, 32> kAttributes = {
    "galvanizado",      "de acero inoxidable", "para baño",    "de 1/2\"",
    "3/4\" rosca fina", "cañón largo",         "blanco mate",  "rojo óxido",
    "económico",        "de máxima presión",   "pequeño",      "grande",
    "para jardín",      "& accesorios",        "(pack x 12)",  "; caja x 100",
    "{promoción}",      "ref. C:\\bodega",     "tamaño único", "marca Ñapa",
    "color café",       "línea pesada",        "con niple",    "uso rudo; garantía",
    "'importado'",      "de 2\" & 3\"",        "calibre 12",   "año 2021",
    "tipo pesado",      "azul cielo",          "con baterías", "señorial"};
// A code is a prefix plus seven digits, and the first two letters of the prefix become the group
// code.
const std::array<const char*, 6> kPrefixes = {"FER", "ELE", "PIN", "PLO", "HER", "JAR"};
const std::array<const char*, 6> kUnits = {"UND", "CAJA", "GALON", "METRO", "PAR", "KG"};

// Wraps the text in single quotes and doubles each quote inside, so it's becomes 'it''s'.
std::string sqlQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// Each statement is prepared, executed without parameters and closed before the next one, so the
// schema statements run one at a time.
void run(FirebirdDriver& db, const std::string& sql) {
    auto stmt = db.prepare(sql);
    stmt->execute({});
    stmt->close();
}

// Order matters here: the generator is created before the procedure that calls GEN_ID on it.
const char* const kSchema[] = {
    R"(CREATE TABLE ARTICULO (
  ARTI_COD VARCHAR(15) NOT NULL, GRUP_COD VARCHAR(2), SUBG_COD VARCHAR(3), MARC_COD VARCHAR(3),
  ARTI_DES VARCHAR(60) NOT NULL, ARTI_DESVAR CHAR(1) NOT NULL, ARTI_TIPO CHAR(1) NOT NULL,
  ARTI_EXIST CHAR(1) NOT NULL, ARTI_FECHA DATE, ARTI_UNIDAD VARCHAR(8) NOT NULL,
  ARTI_PRECIO NUMERIC(15,2), ARTI_CONSUMO NUMERIC(15,2), ARTI_IMPOTRO NUMERIC(15,2),
  ARTI_PESO NUMERIC(15,4), ARTI_ANCHO NUMERIC(15,4), ARTI_ALTO NUMERIC(15,4), ARTI_LARGO NUMERIC(15,4),
  ARTI_OBS BLOB SUB_TYPE 0, ARTI_FOTO BLOB SUB_TYPE 0, ARTI_MAX NUMERIC(15,4), ARTI_MIN NUMERIC(15,4),
  ARTI_DIAS INTEGER, ESAR_COD CHAR(1),
  ARTI_USUARIO VARCHAR(10), TAIV_COD INTEGER NOT NULL, ARTI_CLASE CHAR(1), ARTI_DIANALIS INTEGER,
  ARTI_DESCORTA VARCHAR(30), ARTI_PRODCANT CHAR(1), ARTI_CICLO SMALLINT, ARTI_TIENDA CHAR(1),
  ARTI_ENSAMBLE CHAR(1), ARTI_VALORBONO NUMERIC(15,2), ARTI_MERMA NUMERIC(15,4), ARTI_SOBRANTE VARCHAR(15),
  ARTI_PORCSOBR NUMERIC(15,4), ARTI_REUSOB CHAR(1), ARTI_ESPECIE INTEGER, ARTI_DEC2799 CHAR(1),
  ARTI_SOBTOT CHAR(1), ARTI_PORCARAN NUMERIC(15,4), ARTI_MERMAENT CHAR(1), ARTI_MERMAPOR NUMERIC(15,4),
  ARTI_TERCERO CHAR(1), ARTI_INVIMA VARCHAR(20), ARTI_INALC NUMERIC(15,4), ARTI_DTOMAX NUMERIC(15,4),
  ARTI_CUM VARCHAR(15),
  CONSTRAINT PK_ARTICULO PRIMARY KEY (ARTI_COD)))",
    R"(CREATE TABLE FOTOS_ARTICULO (
  ARTI_COD VARCHAR(15) NOT NULL, FTAR_ITEM INTEGER NOT NULL, FTAR_IMAGEN BLOB SUB_TYPE 0,
  FTAR_NOMBRE VARCHAR(60), CONSTRAINT PK_FOTOS_ARTICULO PRIMARY KEY (ARTI_COD, FTAR_ITEM)))",
    R"(CREATE TABLE CONFIGURACION (
  CONF_MODULO VARCHAR(20) NOT NULL, CONF_CATEGORIA VARCHAR(20) NOT NULL,
  CONF_PROPIEDAD VARCHAR(100) NOT NULL, CONF_VALOR VARCHAR(100),
  CONSTRAINT PK_CONFIGURACION PRIMARY KEY (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)))",
    // The other tables the data module names, empty: enough for their queries to prepare.
    "CREATE TABLE PUNTO_VENTA (PUVE_COD VARCHAR(3) NOT NULL PRIMARY KEY, PUVE_NOMBRE VARCHAR(40))",
    "CREATE TABLE FORMATOS (TIDO_COD VARCHAR(3) NOT NULL, PREF_PRE VARCHAR(5) NOT NULL, "
    "FORM_NOMBRE VARCHAR(40), PRIMARY KEY (TIDO_COD, PREF_PRE))",
    "CREATE TABLE FORMATO_DATOS (TIDO_COD VARCHAR(3) NOT NULL, PREF_PRE VARCHAR(5) NOT NULL, "
    "FODA_ITEM INTEGER NOT NULL, FODA_DATO VARCHAR(60), PRIMARY KEY (TIDO_COD, PREF_PRE, "
    "FODA_ITEM))",
    "CREATE TABLE FORMATO_LINEAS (TIDO_COD VARCHAR(3) NOT NULL, PREF_PRE VARCHAR(5) NOT NULL, "
    "FOLI_ITEM INTEGER NOT NULL, FOLI_TEXTO VARCHAR(100), PRIMARY KEY (TIDO_COD, PREF_PRE, "
    "FOLI_ITEM))",
    "CREATE TABLE SUCURSALES (SUCU_COD VARCHAR(3) NOT NULL PRIMARY KEY, SUCU_NOMBRE VARCHAR(40))",
    "CREATE TABLE PRESUPUESTO_VENTAS_GRUPO (GRUP_COD VARCHAR(2) NOT NULL, PRVG_ANO SMALLINT NOT "
    "NULL, "
    "PRVG_VALOR NUMERIC(15,2), PRIMARY KEY (GRUP_COD, PRVG_ANO))",
    "CREATE TABLE GRUPO (GRUP_COD VARCHAR(3) NOT NULL PRIMARY KEY, GRUP_NOMBRE VARCHAR(40))",
    "CREATE TABLE SUBGRUPO (GRUP_COD VARCHAR(3) NOT NULL, SUBG_COD VARCHAR(3) NOT NULL, "
    "SUBG_NOMBRE VARCHAR(40), PRIMARY KEY (GRUP_COD, SUBG_COD))",
    "CREATE TABLE VENDEDORES (VEND_COD VARCHAR(5) NOT NULL PRIMARY KEY, VEND_NOMBRE VARCHAR(40))",
    "CREATE TABLE NOTAS_DOCUMENTO (NODO_ID INTEGER NOT NULL PRIMARY KEY, NODO_TEXTO BLOB SUB_TYPE "
    "0)",
    "CREATE GENERATOR GEN_IDNOTADOC",
    "CREATE PROCEDURE CAMBIE_IDNOTADOC RETURNS (ID INTEGER) AS BEGIN ID = GEN_ID(GEN_IDNOTADOC, "
    "1); END",
};

// Articles are generated by the server in one loop: the same codes and descriptions as
// articleCode() and articleDescription() compute, without sending a statement per row.
std::string decodeList(const std::string& expr, const std::vector<std::string>& items) {
    // For items FER and ELE this gives DECODE(expr, 0, 'FER', 1, 'ELE'). The expression must yield
    // a value from 0 to items.size()-1, or DECODE returns NULL.
    std::string out = "DECODE(" + expr;
    for (size_t k = 0; k < items.size(); ++k)
        out += ", " + std::to_string(k) + ", " + sqlQuoted(items[k]);
    return out + ")";
}
} // namespace

DemoBuilder::DemoBuilder(DemoOptions options) : o_(std::move(options)) {
    // The destination is made absolute once, so every path derived from it later stays the same
    // whatever the working directory becomes; an empty servidorRoot defaults to the servidor
    // folder under it.
    if (o_.destino.is_relative()) o_.destino = fs::absolute(o_.destino);
    root_ = o_.servidorRoot.empty() ? (o_.destino / "servidor").string() : o_.servidorRoot;
}

// UTF-8 text becomes Windows-1252 bytes, and characters the code page cannot hold turn into '?'.
std::string DemoBuilder::cp1252(const std::string& utf8) {
    return Windows1252::fromQString(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string DemoBuilder::articleCode(long i) {
    // Article 0 always gets the fixed code 123. Otherwise, i = 8 picks prefix 8 % 6 = 2 and pads
    // to seven digits, giving PIN0000008; the buffer holds at most 15 characters.
    if (i == 0) return "123";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%07ld", kPrefixes[static_cast<size_t>(i) % kPrefixes.size()],
                  i);
    return buf;
}

std::string DemoBuilder::articleDescription(long i) {
    // Fixed per article and cheap: built from the article number, converted once per piece.
    static const auto nouns = [] {
        std::array<std::string, kNouns.size()> a;
        for (size_t k = 0; k < a.size(); ++k)
            a[k] = cp1252(kNouns[k]);
        return a;
    }();
    static const auto attrs = [] {
        std::array<std::string, kAttributes.size()> a;
        for (size_t k = 0; k < a.size(); ++k)
            a[k] = cp1252(kAttributes[k]);
        return a;
    }();
    const size_t n = static_cast<size_t>(i);
    // n = 5 takes noun 35 % 40 = 35 and attribute 5 / 3 = 1; because 5 % 4 == 1, a second
    // attribute (25 + 11) % 32 = 4 is appended.
    std::string d = nouns[(n * 7) % nouns.size()] + " " + attrs[(n / 3) % attrs.size()];
    if (n % 4 == 1) d += " " + attrs[(n * 5 + 11) % attrs.size()];
    // The text is cut to 60 bytes, the ARTI_DES length, just as the server loop does with LEFT(:D,
    // 60).
    if (d.size() > 60) d.resize(60);
    return d;
}

void DemoBuilder::createCompanyDatabase(const std::string& location, long articulos,
                                        const std::string& user, const std::string& password) {
    std::string local;
    // For a remote location, the directory is created from the part after the host prefix and
    // handed to the server's user; a local file only needs its parent directories.
    if (hasHostPrefix(location, &local))
        makeServerDirectory(fs::path(local).parent_path());
    else
        fs::create_directories(fs::path(location).parent_path());

    TDriverOptions o;
    o.database = location;
    o.user = user;
    o.password = password;
    o.dialect = 3;
    FirebirdDriver db;
    // Built in one go and then closed: a crash while building only means building again.
    db.createDatabase(o, /*forcedWrites=*/false);
    // The whole schema exists before the transaction that fills it starts.
    for (const char* ddl : kSchema)
        run(db, ddl);

    db.startTransaction();
    std::vector<std::string> nouns, attrs, prefixes, units;
    // The words are converted to Windows-1252 before being inlined into the SQL. These are the
    // same bytes articleDescription uses, so both sides produce identical descriptions; prefixes
    // and units are plain ASCII and are copied as they are.
    for (const char* n : kNouns)
        nouns.push_back(cp1252(n));
    for (const char* a : kAttributes)
        attrs.push_back(cp1252(a));
    prefixes.assign(kPrefixes.begin(), kPrefixes.end());
    units.assign(kUnits.begin(), kUnits.end());
    // One EXECUTE BLOCK inserts every article on the server, with N running from 0 to articulos-1.
    // GRUP_COD takes the first two code characters (FE for FER codes, 12 for 123), and SUBG_COD is
    // '00' followed by N's last digit. Articles whose N ends in 9 get a short blob in ARTI_FOTO.
    // For N = 3 the price is 500 + 111 + 39 * 0.01 = 611.39.
    const std::string loop =
        "EXECUTE BLOCK AS\n"
        "DECLARE N INTEGER = 0; DECLARE C VARCHAR(15); DECLARE D VARCHAR(200);\n"
        "BEGIN\n"
        "WHILE (N < " +
        std::to_string(articulos) +
        ") DO BEGIN\n"
        "  C = IIF(N = 0, '123', " +
        decodeList("MOD(N, 6)", prefixes) +
        " || LPAD(N, 7, '0'));\n"
        "  D = " +
        decodeList("MOD(N * 7, 40)", nouns) + " || ' ' || " + decodeList("MOD(N / 3, 32)", attrs) +
        ";\n"
        "  IF (MOD(N, 4) = 1) THEN D = D || ' ' || " +
        decodeList("MOD(N * 5 + 11, 32)", attrs) +
        ";\n"
        "  INSERT INTO ARTICULO (ARTI_COD, GRUP_COD, SUBG_COD, ARTI_DES, ARTI_DESVAR, ARTI_TIPO, "
        "ARTI_EXIST,\n"
        "    ARTI_FECHA, ARTI_UNIDAD, ARTI_PRECIO, ARTI_PESO, ARTI_FOTO, TAIV_COD, ARTI_CLASE, "
        "ARTI_CICLO,\n"
        "    ARTI_DESCORTA, ARTI_MERMA)\n"
        "  VALUES (:C, LEFT(:C, 2), '00' || MOD(:N, 10), LEFT(:D, 60), 'N', 'P', 'S',\n"
        "    DATEADD(MOD(:N, 3650) DAY TO DATE '2012-01-01'), " +
        decodeList("MOD(:N, 6)", units) +
        ",\n"
        "    500 + MOD(CAST(:N AS BIGINT) * 37, 200000) + MOD(:N * 13, 100) * 0.01, MOD(:N, 997) * "
        "0.0125,\n"
        "    IIF(MOD(:N, 10) = 9, X'FFD8FFE000104A464946000101FFD9', NULL), MOD(:N, 3) + 1, 'A', "
        "MOD(:N, 12),\n"
        "    LEFT(:D, 30), MOD(:N, 50) * 0.0005);\n"
        "  N = N + 1;\n"
        "END\n"
        "END";
    // Runs inside the transaction started above and is committed together with the configuration
    // rows.
    run(db, loop);

    const std::string conf =
        cp1252("EXECUTE BLOCK AS BEGIN\n"
               "INSERT INTO CONFIGURACION VALUES ('GENERAL', 'EMPRESA', 'NOMBRE', 'Ferretería El "
               "Tornillo Feliz S.A.S.');\n"
               "INSERT INTO CONFIGURACION VALUES ('GENERAL', 'EMPRESA', 'NIT', '900123456');\n"
               "INSERT INTO CONFIGURACION VALUES ('INVENTARIO', 'GENERAL', 'DECIMALES', '2');\n"
               "INSERT INTO CONFIGURACION VALUES ('INVENTARIO', 'IMAGENES', 'CARPETA', "
               "'C:\\imágenes\\artículos');\n"
               "INSERT INTO CONFIGURACION VALUES ('VENTAS', 'FACTURA', 'PREFIJO', 'FV');\n"
               "INSERT INTO CONFIGURACION VALUES ('VENTAS', 'FACTURA', 'NOTA', NULL);\n"
               "INSERT INTO GRUPO VALUES ('FE', 'Ferretería');\n"
               "INSERT INTO GRUPO VALUES ('EL', 'Eléctricos');\n"
               "INSERT INTO SUBGRUPO VALUES ('FE', '001', 'Tornillería');\n"
               "END");
    run(db, conf);
    // articleCode(3) only exists once the loop has reached N = 3, which needs at least four
    // articles.
    if (articulos > 3) {
        // One article already has its first picture: importing its file again is refused.
        auto stmt =
            db.prepare("INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN, FTAR_NOMBRE) "
                       "VALUES (?, 1, ?, ?)");
        stmt->execute({TValue(articleCode(3)), TValue(TBlob{std::string("\xFF\xD8\xFF\xD9", 4)}),
                       TValue(std::string("existente.jpg"))});
        stmt->close();
    }
    // Articles, settings and the picture row are committed together before disconnecting.
    db.commit();
    db.disconnect();
}

void DemoBuilder::build(std::ostream* log) {
    fs::create_directories(instalacion());
    fs::create_directories(registro().parent_path());
    {
        // The server root is written on one CRLF-terminated line; binary mode keeps the \r\n
        // exactly as written.
        std::ofstream f(instalacion() / "SERVIDORES.cfg", std::ios::binary);
        f << root_ << "\r\n";
    }
    {
        std::ofstream f(registro(), std::ios::binary);
        // The registry file points Directorio at the installation folder.
        f << "[General]\nDirectorio=" << instalacion().string() << "\n";
    }
    const std::string db = database();
    std::string local;
    // For a host-prefixed database, only the part after the colon is a local file that can be
    // deleted.
    const fs::path file = hasHostPrefix(db, &local) ? fs::path(local) : fs::path(db);
    // fs::remove returns false when the file does not exist, so a first build simply goes on; an
    // old database is deleted so creation starts from nothing.
    fs::remove(file);
    if (log) *log << "Creando " << db << " con " << o_.articulos << " artículos..." << std::endl;
    createCompanyDatabase(db, o_.articulos, o_.user, o_.password);
    if (o_.imagenes) {
        if (log) *log << "Escribiendo imágenes en " << imagenes().string() << std::endl;
        writeImages();
    }
}

void DemoBuilder::writeImages() {
    fs::create_directories(imagenes());
    auto picture = [](const std::string& code, int variant) {
        QImage img(160, 120, QImage::Format_RGB32);
        // The picture depends only on the code's hash plus the variant: a background hue of h %
        // 360 and six 40 by 40 discs whose colours and positions come from divisions and shifts of
        // h.
        const size_t h = std::hash<std::string>{}(code) + static_cast<size_t>(variant);
        img.fill(QColor::fromHsv(static_cast<int>(h % 360), 120, 230));
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 6; ++k) {
            p.setBrush(QColor::fromHsv(static_cast<int>((h / (k + 2)) % 360), 200, 160));
            p.drawEllipse(static_cast<int>((h >> k) % 120), static_cast<int>((h >> (k + 3)) % 80),
                          40, 40);
        }
        return img;
    };
    auto save = [&](const std::string& name, const std::string& code, int variant) {
        const QString path = QString::fromStdString((imagenes() / name).string());
        // Only .bmp and .BMP names are saved as BMP; every other name, .jpg and .JPG included, is
        // saved as JPEG at quality 85.
        const bool bmp = name.size() > 4 && (name.ends_with(".bmp") || name.ends_with(".BMP"));
        picture(code, variant).save(path, bmp ? "BMP" : "JPG", 85);
    };
    const long n = o_.articulos;
    for (int k = 0; k < o_.archivos && n > 0; ++k) {
        // Spread over the articles: some of them have ARTI_FOTO set, most do not.
        const long i = 1 + (static_cast<long>(k) * 7) % std::max<long>(1, n - 1);
        const std::string code = articleCode(std::min(i, n - 1));
        // Every third file, where k % 3 == 2, is a BMP.
        save(code + (k % 3 == 2 ? ".bmp" : ".jpg"), code, k);
    }
    // Names the import must skip or treat specially.
    save("NOEXISTE01.jpg", "NOEXISTE01", 0);
    save("ZZZ999.bmp", "ZZZ999", 0);
    save("ABCDEFGHIJKLMNOP.jpg", "ABCDEFGHIJKLMNOP", 0); // stem of 16 characters
    // Three files for article 123 share the same stem and differ only in extension case or extra
    // dots.
    save("123.jpg", "123", 0);
    save("123.JPG", "123", 1);      // upper-case extension
    save("123.foto.jpg", "123", 2); // stem ends at the first dot
    if (n > 5) save(articleCode(5) + ".JPG", articleCode(5), 3);
    if (n > 3) save(articleCode(3) + ".jpg", articleCode(3), 4); // already has picture item 1
    // This directory has an image-like name, so a scan of the folder meets a non-file that ends in
    // .jpg.
    fs::create_directories(imagenes() / "carpeta.jpg");
}
