// The main window: menus, toolbar, status bar with the database path and the clock, the company name.
#pragma once

#include "datacontrol.h"
#include "form.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QPixmap>
#include <functional>

class QAction;
class QLabel;
#include <QMenu>
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

class Menu : public Form {
    Q_OBJECT
public:
    Menu();

    // What a menu item (by control name), a toolbar button (by caption) or a drop-down entry (by text) does,
    // when the window it opens lives in a library above this one. Libraries register their entries once at
    // start-up; an entry nobody registered is shown disabled.
    using Action = std::function<void(Menu *)>;
    static void setAction(const QString &name, Action action);
    static bool hasAction(const QString &name);
    static void clearActions();

    // Controls other windows use.
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LblNombre = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QMenuBar *MenuBar = nullptr;
    QTimer *Timer1 = nullptr;
    QPushButton *Command1 = nullptr;
    DataControl *Adodc1 = nullptr;

    // Status panels 1 to 4.
    QString pathPanel() const;
    void setPathPanel(const QString &path);
    QString clockPanel() const;
    // The clock the status bar shows (the system's, unless a test sets another; nullptr puts it back).
    static void setClock(std::function<QDateTime()> now);

    // Menu items by control name ("mNuevo", "mAbrir", ...), toolbar items by caption.
    QAction *menuItem(const QString &name) const { return m_items.value(name); }
    QAction *toolbarItem(const QString &caption) const { return m_tools.value(caption); }
    // The entries of a drop-down button of the toolbar ("Partes Grúa", "Venta de Vehículos", "Otros").
    QMenu *toolbarMenu(const QString &caption) const { return m_menus.value(caption); }
    QToolButton *toolbarButton(const QString &caption) const;

    // Handlers.
    void Timer1_Timer();
    void PintarFondoBarra();
    void Command1_Click();
    void mSalir_Click();
    void mNuevo_Click();
    void mAbrir_Click();
    void mCopiaSeguridad_Click();
    void mCompactar_Click();
    void mConfFact_Click();
    void mDatosTaller_Click();
    // Opens a window in the usual way (openChild): this window waits disabled until the other closes.
    void openWindow(Form *window);
    // The outside programs of the "Otros" drop-down.
    void openCalculator();
    void openInternet();
    void runExternalProgram(const QString &file, const QString &caption);
    // The web address "Internet" opens.
    static QString internetAddress();
    // The number of a new tow-truck report: the tow-truck pattern's prefix followed by the first free counter
    // of at least four digits (PG04/0001, PG04/0002, ...), probed one candidate at a time.
    static QString newTowReportNumber();
    void Toolbar1_ButtonClick(const QString &caption);
    void Toolbar1_ButtonMenuClick(const QString &text);

    // Draws ahead, on a thread of its own, the toolbar's pictures at the size they show in, while the start-up
    // reads the file (the background's wheel is drawn ahead when the window loads).
    static void drawAhead();

    // Closes the main window as the end of the program does, without asking again.
    void shutDown();

    // Work that can wait until the window has been painted: it runs once the event loop is free after the next
    // paint (the start-up's, so that the window shows first).
    void afterPaint(std::function<void()> work);

    // The work-file name a copy-and-rename compaction used for a given time: the program folder, "DBT_",
    // minute and second as two digits each, ".mdb"; a number is added when such a file is already there.
    // Compaction now rewrites the file in place; work files of this kind that a killed run left behind are
    // removed at the next compaction.
    static QString compactionFileName(const QTime &time);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static std::function<QDateTime()> &clockSource();
    QAction *addItem(QMenu *menu, const QString &caption, const QString &name);
    void buildMenus();
    void buildToolbar();
    void leerNombreEmpresa();
    QHash<QString, QAction *> m_items;
    QHash<QString, QAction *> m_tools;
    QHash<QString, QPointer<QToolButton>> m_buttons;
    QHash<QString, QPointer<QMenu>> m_menus;
    QLabel *m_panel[4] = {};
    bool m_saliendo = false;
    std::function<void()> m_trasPintar;
    QPixmap m_rueda;  // the background's wheel at the window's size, made again only when the size changes
    int m_radioRueda = -1;
};

// A new GUID as 35 upper-case hexadecimal characters: 8-4-4-16.
QString GetGUID();
