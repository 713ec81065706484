#pragma once
// The preview toolbar's 32 x 32 pictures (imlMain), drawn here so the window needs no image
// files.
#include <QIcon>

enum class TPreviewIcon { Print, SavePdf, PrinterSetup, Scale, PrevPage, NextPage, Stop, Close };

QIcon PreviewIcon(TPreviewIcon which);
