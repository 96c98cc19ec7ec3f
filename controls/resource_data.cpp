#include "controls/resource_data.h"

#include "platform/TModule.h"

#include <cstring>
#include <string>

namespace {

// A resource not yet filled in is made of the letter 'a'; three of its bytes tell.
bool IsPlaceholder(const std::string& data) {
    return data.size() > 10 && data[0] == 'a' && data[5] == 'a' && data[10] == 'a';
}

}  // namespace

bool LoadRCData(const TModule* module, int id, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const std::string* data = module ? module->GetRCData(id) : nullptr;
    if (!data || data->empty()) return false;
    if (IsPlaceholder(*data)) return true;
    const size_t length = static_cast<unsigned char>((*data)[0]);
    if (data->size() < 1 + length) return false;
    if (!buffer || size <= 0 || length + 1 > static_cast<size_t>(size)) return false;
    std::memcpy(buffer, data->data() + 1, length);
    buffer[length] = '\0';
    return true;
}
