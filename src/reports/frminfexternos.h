// The report window: a finished report filling the screen, modal, with its tool bar (print, zoom, pages,
// search in the text, PDF). A new one for every preview.
#pragma once

#include "modal.h"
#include "render.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

class frmInfExternos : public QDialog {
    Q_OBJECT
public:
    frmInfExternos(report::Report informe, const modal::Prompt &peticion, QWidget *parent = nullptr);

    int zoom() const { return m_zoom; }
    void PageZoom(int percent);
    int currentPage() const { return m_pagina; }
    void goToPage(int index);
    // Finds the text from the page after the current one on; false when no page holds it.
    bool find(const QString &texto);
    void print();
    void exportPdf();
    const report::Report &shownReport() const { return m_informe; }

private:
    void showPage();
    report::Report m_informe;
    modal::Prompt m_peticion;
    int m_zoom = 88;
    int m_pagina = 0;
    QToolBar *m_barra = nullptr;
    QScrollArea *m_area = nullptr;
    QLabel *m_hoja = nullptr;
    QSpinBox *m_numero = nullptr;
    QLabel *m_total = nullptr;
    QLineEdit *m_buscar = nullptr;
};

// Installs the engine behind the report launchers: previews in this window, prints straight to the default
// printer. Called once at start-up.
void registerReportEngine();
