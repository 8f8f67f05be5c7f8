// The entries of the main window's menu bar, declared at start-up by the module whose window each one opens, as the
// modules register their other hand-overs: the main window builds its bar from them, with no edit of its own.
#pragma once

#include "menu.h"

#include <QString>

// An entry: `menu` names the menus it stands in ("Listados/Facturas emitidas/Reparaciones"; empty: the bar
// itself), `caption` what it reads ("-" a separator), `name` the control name Menu::menuItem() finds, and `order`
// its place: the bar and every menu list their entries by `order`, and a menu stands where its first entry does.
// The bar's menus take the thousands (Archivo 1000, Opciones 2000, Listados 3000, Vehículos 4000, Base de Datos
// 5000, Configuración 6000, Ayuda 7000), a submenu of theirs a hundred, an entry ten or one.
struct MenuEntry {
    QString menu;
    QString caption;
    QString name;
    int order = 0;
};

// Declares an entry and registers its action under its name (Menu::setAction). An entry with no action is shown
// disabled until one is registered. Declaring a name again replaces its entry; Menu::clearActions() forgets them.
void declareMenuEntry(const MenuEntry &entrada, Menu::Action accion = {});
