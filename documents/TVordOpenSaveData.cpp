#include "TVordOpenSaveData.h"

#include <algorithm>

size_t TVordOpenSaveData::TemplatePosition(int filterIndex) const {
    if (filterIndex <= 1 || Templates.empty()) return 0;
    return std::min(size_t(filterIndex - 1), Templates.size() - 1);
}
