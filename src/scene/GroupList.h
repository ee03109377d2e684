#pragma once
// The objects of one group: a parent object drives group g (its group index)
// and carries the members along; player p's controllers treat group p as the
// player's group. Members are only ever added, so the occupied slots are
// always 0 to k - 1 in the order of adding and the free ones follow.

#include <cstdint>

class GroupList {
public:
    static constexpr int32_t kSlotCount = 50;  // every group the program makes has this many
    static constexpr int32_t kFreeSlot = -1;

    int32_t memberSlots[kSlotCount];  // object indices, kFreeSlot where free
    int32_t slotCount = kSlotCount;

    // All slots free.
    GroupList();

    // Stores the index in the first free slot. False, and nothing changed, when
    // every slot is taken. Duplicates are not refused.
    bool AddMember(int32_t objectIndex);

    // Adds every source slot, in order, to the destination's free slots, so the
    // members arrive in the destination's first slots in their source order.
    void CopyTo(GroupList& destination) const;
};
