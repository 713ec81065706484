/*
 * Lets tests reach the main window's controls through typed pointers, all looked up when a
 * WindowControls is built from a window. The pointers belong to that window and are valid only
 * while it lives; build a new set for each window.
 */
#pragma once
// The main window's controls as tests reach them: by the component names the window gives
// them as object names. A control that is not found fails the test at once.
#include "TDBGridEhWidget.h"
#include "Tflumaroc.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// findChild searches all descendants for an object of type T with that name, so actions and the
// menu are found as well as widgets; qFatal ends the whole test process, not only the current
// test.
template <class T> T* windowControl(const Tflumaroc& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("the window has no control %s", name);
    return control;
}

// Every lookup runs in the constructor, so a renamed or missing control stops the run as soon as
// the set is built, before any check of the test.
struct WindowControls {
    explicit WindowControls(const Tflumaroc& w)
        : Panel1(windowControl<QWidget>(w, "Panel1")),
          GroupBox1(windowControl<QGroupBox>(w, "GroupBox1")),
          GroupBox2(windowControl<QGroupBox>(w, "GroupBox2")),
          Servidor(windowControl<QComboBox>(w, "Servidor")),
          Tusua(windowControl<QLineEdit>(w, "Tusua")),
          TClave(windowControl<QLineEdit>(w, "TClave")), Cia(windowControl<QLineEdit>(w, "Cia")),
          SpeedButton1(windowControl<QToolButton>(w, "SpeedButton1")),
          SpeedButton2(windowControl<QToolButton>(w, "SpeedButton2")),
          SpeedButton3(windowControl<QToolButton>(w, "SpeedButton3")),
          SpeedButton4(windowControl<QToolButton>(w, "SpeedButton4")),
          Dir(windowControl<QLineEdit>(w, "Dir")), LDoc(windowControl<QComboBox>(w, "LDoc")),
          Panel5(windowControl<QLabel>(w, "Panel5")),
          GrEncontrados(windowControl<QGroupBox>(w, "GrEncontrados")),
          GroupBox3(windowControl<QGroupBox>(w, "GroupBox3")),
          DBGridEh2(windowControl<TDBGridEhWidget>(w, "DBGridEh2")),
          PopupMenu1(windowControl<QMenu>(w, "PopupMenu1")),
          ppmSelectAll(windowControl<QAction>(w, "ppmSelectAll")),
          ppmSaveSelection(windowControl<QAction>(w, "ppmSaveSelection")) {}

    QWidget* Panel1;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QComboBox* Servidor;
    QLineEdit* Tusua;
    QLineEdit* TClave;
    QLineEdit* Cia;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QLineEdit* Dir;
    QComboBox* LDoc;
    QLabel* Panel5;
    QGroupBox* GrEncontrados;
    QGroupBox* GroupBox3;
    TDBGridEhWidget* DBGridEh2;
    QMenu* PopupMenu1;
    QAction* ppmSelectAll;
    QAction* ppmSaveSelection;
};
