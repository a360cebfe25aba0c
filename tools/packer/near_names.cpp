#include "packer/near_names.h"

#include <algorithm>
#include <vector>

namespace packer {
namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::string> NearestName(std::string_view name,
                                       std::span<const std::string_view> known)
{
    std::optional<std::string> nearest;
    const int letters = static_cast<int>(name.size());
    int best = std::min(2, (letters - 1) / 2);
    for (const std::string_view candidate : known) {
        const int distance = EditDistance(name, candidate);
        if (distance <= best && (!nearest || distance < best)) {
            nearest = std::string(candidate);
            best = distance;
        }
    }
    return nearest;
}

}  // namespace packer
