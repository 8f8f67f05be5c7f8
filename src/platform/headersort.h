// Sorting a list by a click on its header row: the clicked column sorts ascending while the list's flag is
// false (the flag becomes true) and descending otherwise (the flag becomes false). One flag per list, kept for
// as long as the program runs; only the grid's rows are reordered, never the record set.
#pragma once

class FlexGrid;

// The rule for a list that keeps its flag itself.
bool sortByHeader(FlexGrid *grid, bool &flag);

class HeaderSort {
public:
    // Runs the rule for a click on the grid: a click that does not fall on the header row does nothing.
    // Returns true when the grid was sorted.
    bool click(FlexGrid *grid);
    // The flag: true when the last sort went upwards (the next one goes downwards).
    bool ascending() const { return m_flag; }

private:
    bool m_flag = false;
};
