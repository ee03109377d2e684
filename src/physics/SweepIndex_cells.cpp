// The index's cells as a view draws them; nothing here changes the index.
#include "physics/SweepIndex.h"

void SweepIndex::ListCells(std::vector<CellView>& out) const
{
    out.clear();
    for (const auto& cell : cells) {
        if (cell.second.empty())
            continue;
        const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(cell.first >> 32));
        const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(cell.first));
        out.push_back({x * cellSize, y * cellSize, cellSize, static_cast<int32_t>(cell.second.size())});
    }
}
