#pragma once

// Counts the loads of a list or a picker (UI thread). A load takes the next number when it starts
// and carries it to its result step; the result is used only while its number is still the
// newest, so a load overtaken by a later one is dropped when it ends late.
class LoadGeneration {
public:
    int next() { return ++m_current; }
    bool isCurrent(int generation) const { return generation == m_current; }

private:
    int m_current = 0;
};
