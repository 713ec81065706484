#pragma once
// Builds a demo installation of the suite: the registry stand-in, SERVIDORES.cfg, company 001's
// database with its articles, and a folder of image files named after article codes.
#include <filesystem>
#include <iosfwd>
#include <string>

struct DemoOptions {
    std::filesystem::path destino; // DIR: gets instalacion/, registro/, imagenes/
    long articulos = 300;
    int archivos = 40;        // image files named after articles
    std::string servidorRoot; // default DIR/servidor; "host:/path" builds through a server
    std::string user = "SYSDBA";
    std::string password = "masterkey"; // checked only through a server
    bool imagenes = true;
};

class DemoBuilder {
  public:
    explicit DemoBuilder(DemoOptions options);

    void build(std::ostream* log = nullptr);

    std::filesystem::path instalacion() const { return o_.destino / "instalacion"; }
    std::filesystem::path registro() const { return o_.destino / "registro" / "Velarix2021.conf"; }
    std::filesystem::path imagenes() const { return o_.destino / "imagenes"; }
    const std::string& servidorRoot() const { return root_; }
    // The company database location as the program builds it: root + "/datos/001/velarix.fdb".
    std::string database() const { return root_ + "/datos/001/velarix.fdb"; }

    // Article i (from 0): its code and description (Windows-1252 bytes). Article 0 is "123".
    static std::string articleCode(long i);
    static std::string articleDescription(long i);
    // Every tenth article has ARTI_FOTO set.
    static bool articleHasPhoto(long i) { return i % 10 == 9; }

    // Creates the company database at `location` (plain path embedded, "host:/path" through a
    // server) with its tables and `articulos` articles.
    static void createCompanyDatabase(const std::string& location, long articulos,
                                      const std::string& user, const std::string& password);
    // Converts the UTF-8 text of this source to the suite's Windows-1252 bytes.
    static std::string cp1252(const std::string& utf8);

  private:
    void writeImages();

    DemoOptions o_;
    std::string root_;
};
