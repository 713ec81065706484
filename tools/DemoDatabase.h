#pragma once
// Test support: a fresh small demo installation in a temporary folder, removed on destruction.
//
//   DemoDatabase demo;                 // 200 articles, no image files, embedded
//   TSQLConnection c;
//   demo.configure(c);                 // Database, User_Name, password
//   c.open();
//
//   if (!DemoDatabase::serverRequested()) GTEST_SKIP();    // FB_SERVER not set
//   ASSERT_TRUE(DemoDatabase::serverAvailable());          // set: it must answer
//   DemoDatabase served(50, 0, DemoDatabase::Server); // through FB_SERVER (127.0.0.1)
#include "DemoBuilder.h"

#include <filesystem>
#include <string>

class TSQLConnection;

class DemoDatabase {
  public:
    enum Mode { Embedded, Server };

    explicit DemoDatabase(long articulos = 200, int archivos = 0, Mode mode = Embedded);
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string database() const { return builder_->database(); } // location to connect to
    std::string servidorRoot() const { return builder_->servidorRoot(); }
    std::filesystem::path imagenes() const { return builder_->imagenes(); }
    std::filesystem::path instalacion() const { return builder_->instalacion(); }
    std::filesystem::path registro() const { return builder_->registro(); }
    const DemoBuilder& builder() const { return *builder_; }

    // Points the connection at this database as SYSDBA (password "masterkey").
    void configure(TSQLConnection& connection) const;

    // FB_SERVER is set: the client/server cases run, and a server that does not answer is a
    // failure (the test command starts one and sets it).
    static bool serverRequested();
    // FB_SERVER is set and its port 3050 answers.
    static bool serverAvailable();
    // FIREBIRD_LOCK set to a private folder when the environment has none (embedded use).
    static void ensureLockDirectory();

  private:
    std::filesystem::path dir_;
    std::filesystem::path serverDir_;
    DemoBuilder* builder_ = nullptr;
};
