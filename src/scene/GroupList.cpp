#include "scene/GroupList.h"

GroupList::GroupList()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        memberSlots[slot] = kFreeSlot;
}

bool GroupList::AddMember(int32_t objectIndex)
{
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        if (memberSlots[slot] == kFreeSlot) {
            memberSlots[slot] = objectIndex;
            return true;
        }
    }
    return false;
}

void GroupList::CopyTo(GroupList& destination) const
{
    // A free source slot lands in a free destination slot and leaves it free,
    // so the members keep their order and their slots in a fresh list.
    for (int32_t slot = 0; slot < slotCount; ++slot)
        destination.AddMember(memberSlots[slot]);
}
