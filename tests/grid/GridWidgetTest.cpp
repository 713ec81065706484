// The painting widget with real Qt events: keys reach the grid and its editor, clicks reach the
// cells, focus changes reach the record set, and record-set errors reach the error handler.
#include "GridErrors.h"
#include "GridFixture.h"
#include "TDBGridColumnEh.h"
#include "TField.h"

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

class GridWidgetTest : public QObject {
    Q_OBJECT

  private:
    // A window holding a grid and a second focusable control.
    struct Window {
        QWidget top;
        QLineEdit* other;
        TDBGridEhWidget* grid;
        explicit Window(TDBGridEhWidget* g) : grid(g) {
            auto* l = new QVBoxLayout(&top);
            g->setParent(&top);
            l->addWidget(g);
            other = new QLineEdit(&top);
            l->addWidget(other);
            top.resize(420, 320);
            top.show();
            top.activateWindow();
        }
    };

  private slots:
    void initTestCase() { InstallGridFontSubstitutions(); }

    void typingOpensTheEditorAndEnterStoresAndMoves() {
        Missing m(3);
        Window w(m.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.grid->setFocus();
        QTest::keyClick(w.grid, 'q');
        QVERIFY(w.grid->Editor()->isVisible());
        QCOMPARE(w.grid->Editor()->text(), QString("q"));
        QCOMPARE(TDBGridEhWidget::FromFocusWidget(QApplication::focusWidget()), w.grid);
        QVERIFY(TDBGridEhWidget::FromFocusWidget(w.other) == nullptr);
        QTest::keyClicks(w.grid->Editor(), "7");
        QCOMPARE(w.grid->Grid().EditorText(), std::string("q7"));
        QTest::keyClick(w.grid->Editor(), Qt::Key_Return);
        QCOMPARE(w.grid->Grid().Col(), 1);
        QVERIFY(!w.grid->Editor()->isVisible());
        QCOMPARE(m.cds.fieldByName("ARTI_COD").asString(), std::string("q7"));
        QTest::keyClick(w.grid, Qt::Key_Tab); // last column: next record, first column
        QCOMPARE(m.cds.recNo(), 2);
        QCOMPARE(w.grid->Grid().Col(), 0);
        QVERIFY(w.grid->hasFocus());
    }

    void clickingACheckBoxCellSteps() {
        FoundDocs f({{"A1", std::nullopt}, {"A2", std::nullopt}});
        Window w(f.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        TDBGridEh& g = w.grid->Grid();
        const QPoint cell = g.CellRect(1, 1).center();
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(w.grid->hasFocus());
        QCOMPARE(f.cds.recNo(), 2);
        QCOMPARE(f.cds.fieldByName("ENCONTRADO").asString(), std::string("S"));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(f.cds.fieldByName("ENCONTRADO").asString(), std::string("N"));
        QTest::keyClick(w.grid, Qt::Key_Delete);
        QVERIFY(f.cds.fieldByName("ENCONTRADO").isNull());
        QTest::keyClick(w.grid, Qt::Key_Space);
        QCOMPARE(f.cds.fieldByName("ENCONTRADO").asString(), std::string("S"));
    }

    void leavingTheGridCancelsAnUntouchedNewRecord() {
        Missing m(2);
        Window w(m.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.grid, Qt::Key_Down);
        QCOMPARE(m.cds.recordCount(), 3);
        QVERIFY(w.grid->Grid().Focused());
        w.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m.cds.recordCount(), 2);
        QVERIFY(!w.grid->Grid().Focused());
    }

    void recordSetErrorsReachTheErrorHandler() {
        Missing m(2);
        std::vector<std::string> errors;
        griderrors::SetHandler([&](const std::exception& e) { errors.push_back(e.what()); });
        Window w(m.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.grid, Qt::Key_Down);
        QTest::keyClick(w.grid, Qt::Key_Z);
        QTest::keyClick(w.grid->Editor(), Qt::Key_Up);
        griderrors::SetHandler(nullptr);
        QCOMPARE(errors.size(), size_t(1));
        QCOMPARE(QString::fromLatin1(errors[0].c_str()),
                 QString::fromLatin1("Field 'Descripci\xF3n' must have a value"));
        QCOMPARE(m.cds.state(), TDataSetState::dsInsert); // stays on the record that failed
    }

    // The window's popup menu opens on the right press (as it does on Linux) and takes the
    // release, while the same press starts a column move on a title. The move must end with the
    // popup: afterwards clicks act again and no landing mark follows the mouse.
    void aPopupOnATitleEndsTheColumnMove() {
        Missing m(5);
        Window w(m.widget.release());
        QMenu popup;
        popup.addAction(QStringLiteral("&Copiar"));
        w.grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w.grid, &QWidget::customContextMenuRequested, &popup,
                [&] { popup.popup(QCursor::pos()); });
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.grid->setFocus();
        TDBGridEh& g = w.grid->Grid();
        // Through the window, as the platform delivers them: only then does the right press
        // raise the context menu.
        QWindow* window = w.top.windowHandle();
        const auto at = [&](QPoint p) { return w.grid->viewport()->mapTo(&w.top, p); };

        QTest::mousePress(window, Qt::RightButton, {}, at(g.TitleRect(0).center()));
        QTRY_VERIFY(popup.isVisible());
        QVERIFY(!g.MouseCaptured());
        QTest::mouseRelease(window, Qt::RightButton, {}, at(g.TitleRect(0).center()));
        popup.close();
        QTRY_VERIFY(!popup.isVisible());
        QVERIFY(QWidget::mouseGrabber() != w.grid->viewport());

        QTest::mouseMove(window, at(g.TitleRect(1).center()));
        QCOMPARE(g.MoveTargetX(), -1);
        QTest::mouseClick(window, Qt::LeftButton, {}, at(g.CellRect(1, 2).center()));
        QCOMPARE(m.cds.recNo(), 3);
        QCOMPARE(g.Col(), 1);
        QCOMPARE(g.Columns()[0].FieldName(), std::string("ARTI_COD")); // nothing moved
        QTest::mouseClick(window, Qt::LeftButton, {}, at(g.TitleRect(1).center()));
        QCOMPARE(g.Columns()[1].Title().SortMarker(), smDownEh);
        QVERIFY(!g.MouseCaptured());
    }

    // A drag whose release went elsewhere without a change of focus (the platform moved the
    // mouse capture): the next event that shows the button up ends it.
    void aDragWithoutItsButtonEnds() {
        Missing m(5);
        Window w(m.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.grid->setFocus();
        TDBGridEh& g = w.grid->Grid();
        QWidget* vp = w.grid->viewport();
        const QPoint title = g.TitleRect(0).center();
        const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button,
                              Qt::MouseButtons held) {
            QMouseEvent e(type, p, vp->mapToGlobal(p), button, held, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        send(QEvent::MouseButtonPress, title, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, g.TitleRect(1).center(), Qt::NoButton, Qt::RightButton);
        QVERIFY(g.MoveTargetX() >= 0);
        send(QEvent::MouseMove, g.TitleRect(1).center(), Qt::NoButton, Qt::NoButton);
        QVERIFY(!g.MouseCaptured());
        QCOMPARE(g.MoveTargetX(), -1);
        QVERIFY(QWidget::mouseGrabber() != vp);

        // Left title press, then a press of the other button after the left one came up
        // unseen: the press acts on its own.
        send(QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(g.MouseCaptured());
        const QPoint cell = g.CellRect(0, 3).center();
        send(QEvent::MouseButtonPress, cell, Qt::RightButton, Qt::RightButton);
        QVERIFY(!g.MouseCaptured());
        QCOMPARE(m.cds.recNo(), 4);
        QCOMPARE(g.Columns()[0].Title().SortMarker(), smNoneEh); // no title click either
    }

    // Ctrl-clicked titles wait for the Ctrl release; when the grid loses the input focus first,
    // to another control, another window or a popup, the sort runs then.
    void aPendingSortRunsWhenTheFocusGoesAnywhere() {
        enum Where { OtherControl, OtherWindow, Popup };
        for (Where where : {OtherControl, OtherWindow, Popup}) {
            Missing m(4);
            Window w(m.widget.release());
            QVERIFY(QTest::qWaitForWindowActive(&w.top));
            w.grid->setFocus();
            TDBGridEh& g = w.grid->Grid();
            const QPoint title = g.TitleRect(0).center();
            QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, title);
            QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, title);
            QCOMPARE(g.Columns()[0].Title().SortMarker(), smUpEh);
            QVERIFY(g.SortPending);
            QCOMPARE(m.cds.indexName(), std::string());

            QWidget second;
            QMenu popup;
            popup.addAction(QStringLiteral("&Copiar"));
            switch (where) {
            case OtherControl:
                w.other->setFocus(Qt::TabFocusReason);
                break;
            case OtherWindow:
                second.resize(200, 100);
                second.show();
                second.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&second));
                break;
            case Popup:
                popup.popup(w.top.mapToGlobal(QPoint(10, 10)));
                QTRY_VERIFY(popup.isVisible());
                break;
            }
            QVERIFY2(!g.SortPending, QByteArray::number(where));
            QCOMPARE(m.cds.indexName(), std::string("SortIndexEh"));
            QCOMPARE(m.cds.fieldByName("ARTI_COD").asString(), std::string("A00003"));
            popup.close();
        }
    }

    void paintsWithoutErrorsInEveryState() {
        Missing m(50);
        Window w(m.widget.release());
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        TDBGridEh& g = w.grid->Grid();
        g.Columns()[1].SetWidth(40);
        g.Columns()[0].Title().StoreSortMarker(smUpEh);
        g.Selection().SelectAll();
        QImage a = w.grid->viewport()->grab().toImage();
        g.FullClearSelection();
        g.QuickSearch = true;
        g.QuickSearchText = "A0";
        QImage b = w.grid->viewport()->grab().toImage();
        QVERIFY(!a.isNull() && !b.isNull());
        QVERIFY(a != b);
    }
};

QTEST_MAIN(GridWidgetTest)
#include "GridWidgetTest.moc"
