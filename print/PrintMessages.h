#pragma once
// Every text the print subsystem shows, in one place. Windows-1252 bytes, like the other
// subsystems' messages.
#include <stdexcept>

namespace PrintMessages {
inline constexpr const char* CannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr const char* PdfWriteFailed =
    "No se pudo terminar de escribir el archivo \"%s\". %s. El archivo anterior no se ha "
    "modificado";
inline constexpr const char* NoPages = "No hay p\xE1ginas que guardar";
} // namespace PrintMessages

// A failure of the print layer (files, surfaces); the text is what the user reads.
class EPrintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
