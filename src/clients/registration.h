// What the clients library gives the main window at start-up: its toolbar button and menu entries.
#pragma once

void registerClients();
