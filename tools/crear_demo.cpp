// crear_demo --destino DIR [--articulos N] [--archivos M] [--servidor-root ROOT]
// Creates a demo installation of the suite for the program, its tests and benchmarks.
#include "DemoBuilder.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {
int usage() {
    std::cerr
        << "uso: crear_demo --destino DIR [--articulos N] [--archivos M] [--servidor-root ROOT]\n";
    return 2;
}

// Accepts only a non-empty, wholly numeric, non-negative decimal: "12" passes, while "", "12x" and
// "-3" fail.
bool readCount(const char* text, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0) return false;
    out = v;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    DemoOptions o;
    for (int i = 1; i < argc; ++i) {
        // An option given last with no value falls through to usage.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--destino") && hasValue) {
            o.destino = argv[++i];
        } else if (!std::strcmp(argv[i], "--articulos") && hasValue) {
            if (!readCount(argv[++i], o.articulos)) {
                std::cerr << "Número de artículos no válido: " << argv[i] << "\n";
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--archivos") && hasValue) {
            long m = 0;
            if (!readCount(argv[++i], m)) {
                std::cerr << "Número de archivos no válido: " << argv[i] << "\n";
                return 2;
            }
            // The count was read as long and is narrowed to the int field.
            o.archivos = static_cast<int>(m);
        } else if (!std::strcmp(argv[i], "--servidor-root") && hasValue) {
            o.servidorRoot = argv[++i];
        } else {
            // Any unknown argument ends with usage and exit status 2.
            return usage();
        }
    }
    // --destino is the only required option.
    if (o.destino.empty()) return usage();
    // The offscreen platform lets the tool run without a display; a value already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // image writers come from plugins

    try {
        const auto t0 = std::chrono::steady_clock::now();
        DemoBuilder builder(o);
        // Passing std::cout makes build print its progress.
        builder.build(&std::cout);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The printed registry path is meant to be exported as VELARIX_REGISTRO for the program.
        std::cout << "Instalación de demostración creada en " << builder.instalacion().string()
                  << " (" << s << " s)\n"
                  << "Registro: VELARIX_REGISTRO=" << builder.registro().string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "No se pudo crear la demostración: " << e.what() << "\n";
        // Build failures exit with 1, kept apart from the 2 used for bad arguments.
        return 1;
    }
    return 0;
}
