#include "platform/pc/key_buffer.h"

namespace platform {

bool KeyBuffer::Push(std::uint8_t scan_code)
{
    if (count_ == kCapacity) {
        return false;
    }
    keys_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = scan_code;
    ++count_;
    return true;
}

std::optional<std::uint8_t> KeyBuffer::Pop()
{
    if (count_ == 0) {
        return std::nullopt;
    }
    const std::uint8_t key = keys_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
}

}  // namespace platform
