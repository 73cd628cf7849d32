// Custom record handlers: an application that records record types of its
// own (types the report format leaves undefined) registers a handler that
// plays them. The handler reads its record's payload from the document's
// record stream, which stands just behind the type word.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TIxaIxaFile;

using TIxaRecordHandler = std::function<void(HDC dc, TIxaIxaFile& ixaFile)>;

// Appends a handler for recType. Playback calls the first one registered for
// a type, so a later registration for the same type is used only after the
// earlier one is removed.
void RegisterRecordHandler(int16_t recType, TIxaRecordHandler handler);
// Removes the first handler registered for recType; false when there is none.
bool UnregisterRecordHandler(int16_t recType);
// The handler playback would call for recType, or null.
const TIxaRecordHandler* FindRecordHandler(int16_t recType);

}  // namespace ixa
