#pragma once
// The 46 x 32 pictures above the captions of the three bottom buttons, drawn rather than
// shipped as files.
#include <QIcon>

namespace ButtonPictures {
QIcon assign();  // "F2: Asignar": a picture going into a folder of records
QIcon missing(); // "F8: Faltantes": a list with an empty frame
QIcon cancel();  // "Esc: Cancelar": a red cross
} // namespace ButtonPictures
