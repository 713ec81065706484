// The painting widget with real Qt events: keys reach the grid and its editor, clicks reach the
// cells, focus changes reach the record set, and record-set errors reach the error handler.
#include "GridErrors.h"
#include "GridFixture.h"
#include "TDBGridColumnEh.h"
#include "TField.h"

#include <QLineEdit>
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
