#pragma once
// A page header or footer: a left, a centre and a right text (lines joined by CR LF when
// printed) that may hold page and date macros, their font, and the rule towards the grid.
#include <QFont>
#include <QStringList>

enum TPageColontitleLineType { pcltNon, pcltSingleLine, pcltDoubleLine };

struct TPageColontitle {
    QStringList CenterText;
    QFont Font = DefaultFont();
    QStringList LeftText;
    TPageColontitleLineType LineType = pcltNon;
    QStringList RightText;

    // The system's default font: MS Sans Serif, 8 points (11 pixels on a 96 dpi screen).
    static QFont DefaultFont();
};
