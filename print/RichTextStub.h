#pragma once
// Stand-in rich text until the RTF classes land: plain text, one 8-point Arial face.
#include <QByteArray>
#include <QString>

class TRichEditStrings {
  public:
    QString Text;
    bool IsEmpty() const { return Text.isEmpty(); }
};

inline QByteArray StoredBeforeGridText() {
    return QByteArray("Busqueda de Art\xC3\xAD"
                      "culos\n");
}
inline QByteArray StoredAfterGridText() {
    return QByteArray("Impreso: %[Today]");
}
