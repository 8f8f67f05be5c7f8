/*
 * Shows a finished report in a modal window that fills the screen's free area, and connects the
 * Report and Print prompts of the modal seam to the report engine. The constructor builds the tool
 * bar, and each of its actions ends in goToPage, PageZoom, find, print or exportPdf. Each change
 * of page or zoom repaints through showPage, which draws the current page of m_informe into a
 * pixmap at m_zoom. registerReportEngine installs two answerers: a Report prompt runs the template
 * and opens this window, and a Print prompt goes straight to the default printer. Inside the
 * answerers, report engine failures surface as DbError.
 */
#include "frminfexternos.h"

#include "database.h"
#include "etiquetas.h"
#include "form.h"
#include "modal.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The prompt is kept so that print() can send the same request again as a Print prompt.
frmInfExternos::frmInfExternos(report::Report informe, const modal::Prompt &peticion, QWidget *parent)
    : QDialog(parent), m_informe(std::move(informe)), m_peticion(peticion)
{
    setObjectName(QStringLiteral("frmInfExternos"));
    // The report window has no caption; assistive technology reads the report's title.
    setAccessibleName(m_informe.title());
    setModal(true);
    // The whole free area of the screen, its frame included: the window layer holds its size to the area less the
    // frame the window manager gives it.
    if (QScreen *pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->availableGeometry();
        move(area.topLeft());
        resize(area.size());
    }

    m_barra = new QToolBar(this);
    m_barra->setAccessibleName(QStringLiteral("Barra del informe"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *estilo = style();
    QAction *accionImprimir = m_barra->addAction(estilo->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Imprimir"));
    QAction *pdf = m_barra->addAction(estilo->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Exportar a PDF"));
    m_barra->addSeparator();
    QAction *primera = m_barra->addAction(estilo->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Primera página"));
    QAction *anterior = m_barra->addAction(estilo->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Página anterior"));
    m_numero = new QSpinBox(this);
    m_numero->setAccessibleName(QStringLiteral("Página"));
    // The range is at least 1 so that an empty report still has a valid spin box, while the label
    // next to it reads " de 0 ".
    m_numero->setRange(1, qMax(1, m_informe.pageCount()));
    m_barra->addWidget(m_numero);
    m_total = new QLabel(QStringLiteral(" de %1 ").arg(m_informe.pageCount()), this);
    m_barra->addWidget(m_total);
    QAction *siguiente = m_barra->addAction(estilo->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Página siguiente"));
    QAction *ultima = m_barra->addAction(estilo->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Última página"));
    m_barra->addSeparator();
    QAction *menos = m_barra->addAction(QStringLiteral("−"));
    menos->setToolTip(QStringLiteral("Reducir"));
    QAction *mas = m_barra->addAction(QStringLiteral("+"));
    mas->setToolTip(QStringLiteral("Ampliar"));
    m_barra->addSeparator();
    m_buscar = new QLineEdit(this);
    m_buscar->setPlaceholderText(QStringLiteral("Buscar"));
    m_buscar->setAccessibleName(QStringLiteral("Buscar en el informe"));
    m_buscar->setMaximumWidth(180);
    m_barra->addWidget(m_buscar);
    // "Cerrar" at the right end, and the page and zoom buttons as pictures (their names are read by assistive
    // technology and shown as tips), so that the whole bar fits a screen of 1024 pixels.
    auto *hueco = new QWidget(this);
    hueco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_barra->addWidget(hueco);
    QAction *cerrar = m_barra->addAction(estilo->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Cerrar"));
    for (QAction *a : {primera, anterior, siguiente, ultima}) {
        if (auto *b = qobject_cast<QToolButton *>(m_barra->widgetForAction(a))) {
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setAccessibleName(a->text());
        }
    }
    // The zoom buttons show a bare sign as their text, so their accessible names come from the
    // tool tips instead.
    for (QAction *a : {menos, mas})
        if (QWidget *b = m_barra->widgetForAction(a))
            b->setAccessibleName(a->toolTip());

    m_hoja = new QLabel(this);
    m_hoja->setAlignment(Qt::AlignCenter);
    m_area = new QScrollArea(this);
    m_area->setWidget(m_hoja);
    // The label is sized to the viewport, so with AlignCenter a page smaller than the view sits in
    // its middle.
    m_area->setWidgetResizable(true);
    m_area->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_barra);
    layout->addWidget(m_area, 1);

    connect(accionImprimir, &QAction::triggered, this, [this] { print(); });
    connect(pdf, &QAction::triggered, this, [this] { exportPdf(); });
    connect(primera, &QAction::triggered, this, [this] { goToPage(0); });
    // Steps past either end are left to goToPage, which clamps the index: "previous" on the first
    // page does nothing.
    connect(anterior, &QAction::triggered, this, [this] { goToPage(m_pagina - 1); });
    connect(siguiente, &QAction::triggered, this, [this] { goToPage(m_pagina + 1); });
    connect(ultima, &QAction::triggered, this, [this] { goToPage(m_informe.pageCount() - 1); });
    // PageZoom clamps each step: from 88 the minus button gives 78, 68, … 28, then 18 becomes 25.
    connect(menos, &QAction::triggered, this, [this] { PageZoom(m_zoom - 10); });
    connect(mas, &QAction::triggered, this, [this] { PageZoom(m_zoom + 10); });
    // The spin box counts from 1 and pages from 0. showPage blocks this signal while it sets the
    // value, so this connection does not fire again.
    connect(m_numero, &QSpinBox::valueChanged, this, [this](int n) { goToPage(n - 1); });
    connect(m_buscar, &QLineEdit::returnPressed, this, [this] {
        if (!find(m_buscar->text()))
            modal::MsgBox(QStringLiteral("No se ha encontrado \"%1\" en el informe.").arg(m_buscar->text()), modal::Information);
    });
    connect(cerrar, &QAction::triggered, this, &QDialog::accept);
    Form::markProgramWindow(this);
    // Draws page 0, or the no-pages message, before the window is shown.
    showPage();
}

void frmInfExternos::PageZoom(int percent)
{
    // Clamped to 25–400 %, so 420 becomes 400. The page is repainted even when the value has not
    // changed.
    m_zoom = qBound(25, percent, 400);
    showPage();
}

void frmInfExternos::goToPage(int index)
{
    // An empty report has no page to go to; m_pagina stays 0.
    if (m_informe.pageCount() == 0)
        return;
    const int pagina = qBound(0, index, m_informe.pageCount() - 1);
    // The page is repainted only when the clamped page differs, or when the spin box shows another
    // number; showPage then brings the spin box back in line.
    if (pagina == m_pagina && m_numero->value() == pagina + 1)
        return;
    m_pagina = pagina;
    showPage();
}

bool frmInfExternos::find(const QString &texto)
{
    // An empty search text or a report without pages is reported as not found.
    if (texto.isEmpty() || m_informe.pageCount() == 0)
        return false;
    const int n = m_informe.pageCount();
    for (int k = 1; k <= n; ++k) {
        // The search wraps around and ends with the current page: with 5 pages and page 3 shown,
        // it looks at pages 4, 0, 1, 2 and finally 3.
        const int pagina = (m_pagina + k) % n;
        for (const QString &t : m_informe.pageTexts(pagina)) {
            // Each of the page's texts is matched on its own, without regard to capitals, so a
            // text split across two items is not found.
            if (t.contains(texto, Qt::CaseInsensitive)) {
                // A match on the current page leaves the view as it is, but still counts as found.
                goToPage(pagina);
                return true;
            }
        }
    }
    return false;
}

void frmInfExternos::showPage()
{
    // The blocker keeps setValue from emitting valueChanged back into goToPage until the function
    // returns.
    const QSignalBlocker bloqueo(m_numero);
    m_numero->setValue(m_pagina + 1);
    // The spin box still shows 1, and the sheet shows a message instead of a pixmap.
    if (m_informe.pageCount() == 0) {
        m_hoja->setText(QStringLiteral("El informe no tiene páginas."));
        return;
    }
    // The page at the zoom asked for, at the screen's resolution (a millimetre is 96 / 25.4 pixels at 100 %).
    const QSizeF mm = m_informe.pageSizeMm();
    // For a 210 × 297 mm page at 88 % and a ratio of 1, the scale is about 3.326 px/mm, giving a
    // 698 × 988 pixmap.
    const double escala = m_zoom / 100.0 * 96.0 / 25.4 * devicePixelRatioF();
    // The pixmap is sized in device pixels, because the scale already includes
    // devicePixelRatioF().
    QPixmap hoja(qRound(mm.width() * escala), qRound(mm.height() * escala));
    hoja.fill(Qt::white);
    {
        // The painter ends with this block, before the pixmap's ratio is set and the pixmap is
        // handed to the label.
        QPainter p(&hoja);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_informe.paintPage(m_pagina, p, QRectF(QPointF(0, 0), QSizeF(hoja.size())));
    }
    // With the ratio set, a high-density screen shows the sharper pixmap at the same on-screen
    // size.
    hoja.setDevicePixelRatio(devicePixelRatioF());
    m_hoja->setPixmap(hoja);
}

void frmInfExternos::print()
{
    // The same report, sent to the default printer as the print launchers send it.
    modal::Prompt p = m_peticion;
    // The request goes back through modal::ask, so the Print answerer below, or a test's script,
    // handles it.
    p.kind = modal::Prompt::Print;
    p.extra.insert(QStringLiteral("fromPreview"), true);
    try {
        modal::ask(p);
    } catch (const DbError &e) {
        // Only DbError is caught here. The Print answerer turns engine and drawing failures into
        // DbError.
        modal::MsgBox(e.text, modal::Critical);
    }
}

void frmInfExternos::exportPdf()
{
    const QString destino = modal::SaveFileName(QStringLiteral("Exportar a PDF"), QStringLiteral("Documentos PDF (*.pdf)|*.pdf"));
    // An empty name means the save dialog was cancelled.
    if (destino.isEmpty())
        return;
    try {
        // ".pdf" is added unless the name already ends with it, ignoring capitals: "informe"
        // becomes "informe.pdf", while "A.PDF" is kept as it is.
        m_informe.renderToPdf(destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? destino
                                                                                              : destino + QStringLiteral(".pdf"));
    } catch (const report::ReportError &e) {
        modal::MsgBox(e.text, modal::Critical);
    }
}

namespace {

report::Report ejecutar(const modal::Prompt &p)
{
    try {
        // Runs the template named by the prompt's text on the database path in extra, with the
        // detail as the selection formula. ReportError is turned into DbError, so askers catch one
        // type.
        return report::Report::run(p.text, p.extra.value(QStringLiteral("database")).toString(), p.detail);
    } catch (const report::ReportError &e) {
        throw DbError(e.text);
    }
}

}  // namespace

void registerReportEngine()
{
    modal::setAnswerer(modal::Prompt::Report, [](const modal::Prompt &p, QWidget *parent) {
        // The window lives on the stack, and exec blocks until it is closed. The answer is Ok
        // however it was closed.
        frmInfExternos ventana(ejecutar(p), p, parent);
        // The prompt's zoom is used, 88 when the prompt has none, and PageZoom clamps it.
        ventana.PageZoom(p.extra.value(QStringLiteral("zoom"), 88).toInt());
        ventana.exec();
        return modal::Answer{modal::Ok, QString()};
    });
    modal::setAnswerer(modal::Prompt::Print, [](const modal::Prompt &p, QWidget *) {
        const QPrinterInfo predeterminada = QPrinterInfo::defaultPrinter();
        // Without a default printer nothing is run; the message is shown and the answer is Cancel.
        if (predeterminada.isNull()) {
            modal::MsgBox(QStringLiteral("No hay ninguna impresora instalada en el sistema: no se puede imprimir."),
                          modal::Critical);
            return modal::Answer{modal::Cancel, QString()};
        }
        QPrinter impresora(predeterminada, QPrinter::HighResolution);
        // Pages the program draws itself (the address labels) carry their own drawing.
        if (p.extra.contains(QStringLiteral("dibujo"))) {
            // A failed drawing becomes a DbError that names the printer.
            if (!paintDrawing(p, impresora))
                throw DbError(QStringLiteral("No se ha podido imprimir en %1").arg(predeterminada.printerName()));
            return modal::Answer{modal::Ok, QString()};
        }
        // The report is run here, after the printer check, so a missing printer never runs a
        // query.
        report::Report informe = ejecutar(p);
        try {
            informe.print(impresora);
        } catch (const report::ReportError &e) {
            throw DbError(e.text);
        }
        return modal::Answer{modal::Ok, QString()};
    });
}
