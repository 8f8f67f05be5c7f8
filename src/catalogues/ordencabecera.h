// Sorting a list by a click on its header row, as every sorting list of the catalogues does it: one flag per
// grid, false at first; a click on the header sorts the clicked column ascending when the flag is false (the
// flag becomes true) and descending otherwise (the flag becomes false). Clicks below the header do nothing.
// Only the grid's rows are reordered, never the record set.
#pragma once

class FlexGrid;

// Acts on the grid's last mouse press: returns true when it was on the header row and the grid was sorted.
bool ordenarPorCabecera(FlexGrid *grid, bool &bandera);
