#pragma once
// What the print job needs of a rich text: the line list that holds it, and laying it out into
// a box of a page at the page's resolution, reporting how far it got.
#include "RichTextStub.h"

#include <QByteArray>
#include <QRect>
#include <QString>

class QPainter;

struct TRichPlaced {
    int next = 0;       // first character not placed
    int usedHeight = 0; // device pixels used from the box's top
};

namespace richtext {
bool IsEmpty(const TRichEditStrings& text);
QByteArray SaveRtf(const TRichEditStrings& text);
void LoadRtf(TRichEditStrings& text, const QByteArray& rtf);
void ReplaceAll(TRichEditStrings& text, const QString& key, const QString& value);
// Places whole lines from character `from` into `box` (device pixels at dpiX x dpiY); draws them
// when a painter is given. next == from when not a single line fits.
TRichPlaced Place(TRichEditStrings& text, int from, const QRect& box, QPainter* painter, int dpiX,
                  int dpiY);
bool AtEnd(TRichEditStrings& text, int position);
} // namespace richtext
