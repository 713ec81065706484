// The preview's rules that need no screen: page layout per zoom mode, the toolbar look chosen by
// the splitter, and margin texts in the settings dialog.
#include "PreviewPageLayout.h"
#include "TPreviewFormEh.h"
#include "TfPrnDBGridEhSetupDialog.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
const TPreviewMetrics A4; // no printer: 4676 pixels printable at 600 dpi, 198 x 285 mm, 96 dpi

struct LayoutCase {
    const char* what;
    int mode;
    QSize client;
    int controlWidth;
    QRect page;
    int hRange, vRange, zoom;
};
} // namespace

TEST(PreviewLayout, EachModeByItsFormula) {
    const LayoutCase cases[] = {
        // 100 %: 100 x 4676 x 96 / 600 / 100 = 748 wide, 748 x 285 / 198 = 1076 high; centred
        // across, at the 8-pixel margin down because the page is taller than the client.
        {"100 %", 3, {1000, 800}, 1004, {126, 8, 748, 1076}, 764, 1092, 100},
        {"500 %", 0, {1000, 800}, 1004, {8, 8, 3740, 5383}, 3756, 5399, 500},
        {"10 % centred both ways", 7, {1000, 800}, 1004, {463, 347, 74, 106}, 90, 122, 10},
        // Just not wider than W + 16: the margin, not the centre.
        {"75 % in a client of W + 16", 4, {577, 800}, 581, {8, 8, 561, 807}, 577, 823, 75},
        // Page width: control width - 20 - scroll bar; zoom against the 100 % width.
        {"page width", 8, {1000, 800}, 1004, {8, 8, 968, 1393}, 0, 1409, 129},
        // Whole page: the height decides, unless the width then does not fit.
        {"whole page, height decides", 9, {1000, 800}, 1004, {228, 8, 544, 784}, 0, 0, 100},
        {"whole page, width decides", 9, {400, 800}, 404, {8, 124, 384, 552}, 0, 0, 100},
    };
    for (const LayoutCase& c : cases) {
        const TPageLayout l = LayoutPage(c.mode, {c.client, c.controlWidth, 16}, A4);
        EXPECT_EQ(l.page, c.page) << c.what;
        EXPECT_EQ(l.horizontalRange, c.hRange) << c.what;
        EXPECT_EQ(l.verticalRange, c.vRange) << c.what;
        EXPECT_EQ(l.zoomPercent, c.zoom) << c.what;
    }
}

TEST(PreviewLayout, PrinterSheetAndScreenResolutionEnterTheFormula) {
    // A 300 dpi printer with the whole A4 sheet printable, on a 120 dpi screen.
    const TPreviewMetrics m{2480, 300, 210, 297, 120};
    const TPageLayout l = LayoutPage(3, {{400, 300}, 404, 16}, m);
    EXPECT_EQ(l.page.size(), QSize(992, 992 * 297 / 210));
}

TEST(PreviewLayout, ZoomTableAndResizeRule) {
    const char* captions[] = {
        "500%",           "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Ancho de página",
        "Largo de página"};
    for (int mode = 0; mode < ViewModeCount; ++mode)
        EXPECT_EQ(ViewModeCaption(mode), QString::fromUtf8(captions[mode]));
    // Fitting modes follow every resize; a fixed zoom only re-centres a page smaller than the
    // client.
    EXPECT_TRUE(LayoutOnResize(vmWholePage, {500, 700}, {100, 100}));
    EXPECT_TRUE(LayoutOnResize(vmPageWidth, {500, 700}, {100, 100}));
    EXPECT_FALSE(LayoutOnResize(3, {748, 1076}, {700, 900}));
    EXPECT_TRUE(LayoutOnResize(3, {748, 1076}, {800, 900}));
    EXPECT_TRUE(LayoutOnResize(3, {748, 1076}, {700, 1100}));
}

TEST(PreviewToolbar, SplitterSwitchesTheLook) {
    using L = TToolbarLook;
    struct {
        int h;
        L from, to;
    } cases[] = {
        {41, L::Captions, L::Icons},         {40, L::Captions, L::Captions},
        {55, L::Icons, L::IconsAndCaptions}, {54, L::Icons, L::Icons},
        {24, L::Icons, L::Captions},         {25, L::Icons, L::Icons},
        {41, L::IconsAndCaptions, L::Icons}, {42, L::IconsAndCaptions, L::IconsAndCaptions},
        {10, L::Captions, L::Captions},      {80, L::IconsAndCaptions, L::IconsAndCaptions},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPreviewFormEh::SplitterLook(c.h, c.from), c.to) << c.h;
}

TEST(SettingsDialogMargins, TextsInTheSystemsFormat) {
    const QLocale saved;
    for (const char* name : {"C", "es_ES"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QChar point = QLocale().decimalPoint().front();
        const QString other = point == QLatin1Char('.') ? QStringLiteral(",") : QStringLiteral(".");
        EXPECT_EQ(TfPrnDBGridEhSetupDialog::MarginText(2), QStringLiteral("2")) << name;
        EXPECT_EQ(TfPrnDBGridEhSetupDialog::MarginText(0.7874),
                  QStringLiteral("0") + point + QStringLiteral("7874"))
            << name;
        EXPECT_EQ(TfPrnDBGridEhSetupDialog::MarginText(1234.5),
                  QStringLiteral("1234") + point + QStringLiteral("5"))
            << name;
        EXPECT_DOUBLE_EQ(TfPrnDBGridEhSetupDialog::MarginValue(QStringLiteral(" 1") + point +
                                                               QStringLiteral("25 ")),
                         1.25)
            << name;
        // The other separator, letters and an empty field are not numbers.
        for (const QString& bad : {QStringLiteral("1") + other + QStringLiteral("5"),
                                   QStringLiteral("abc"), QString()}) {
            try {
                TfPrnDBGridEhSetupDialog::MarginValue(bad);
                ADD_FAILURE() << "accepted '" << bad.toStdString() << "' in " << name;
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "'" + bad.toStdString() + "' is not a valid floating point value");
            }
        }
    }
    QLocale::setDefault(saved);
}
