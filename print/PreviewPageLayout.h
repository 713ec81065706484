#pragma once
// Where the preview puts the page: its on-screen size and position and the scroll ranges, for
// each zoom mode. Pure arithmetic (integer divisions throughout, as the preview always did) so
// the rules can be checked without a screen.
#include <QRect>
#include <QSize>
#include <QString>

// ViewMode values 0..9: eight fixed zooms, then page width and whole page.
inline constexpr int ViewModeCount = 10;
inline constexpr int vmPageWidth = 8;
inline constexpr int vmWholePage = 9;
inline constexpr int vmZoom150 = 2;
// The zoom in percent of a fixed mode (0..7), 0 for the two fitting modes.
int ViewModePercent(int viewMode);
// The caption of the mode's item in the zoom menu.
QString ViewModeCaption(int viewMode);

struct TPreviewMetrics {
    int printableWidth = 4676; // device pixels of the sheet's printable area
    int resolutionX = 600;     // the sheet's pixels per inch
    int widthMM = 198;         // printable size in millimetres: the page's aspect
    int heightMM = 285;
    int screenDpi = 96; // the preview's pixels per inch
};

struct TPreviewViewport {
    QSize client;             // the scroll box's client area
    int controlWidth = 0;     // the scroll box's whole width
    int scrollBarExtent = 16; // the system's vertical scroll bar width
};

struct TPageLayout {
    QRect page; // the page panel, in content coordinates (before scrolling)
    int horizontalRange = 0;
    int verticalRange = 0;
    int zoomPercent = 100;
};

TPageLayout LayoutPage(int viewMode, const TPreviewViewport& view, const TPreviewMetrics& m);

// Whether a resize must lay a percent-mode page out again (to centre it); the fitting modes
// always follow the window.
bool LayoutOnResize(int viewMode, const QSize& page, const QSize& client);
