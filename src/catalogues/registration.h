// Registers the main-window entries and the hand-overs of the catalogue windows (articles, warehouses, families, staff, departments, insurers).
#pragma once

void registerCatalogues();
