#include "extensions/MathExtensions.h"

namespace Tessel::Extensions {

CombinationSequence::Iterator::Iterator(int selectAmount, int length)
    : _selectAmount(selectAmount), _length(length) {
    if (selectAmount < 1) return;  // _done stays set
    _result.assign(static_cast<std::size_t>(selectAmount), 0);
    _stack.reserve(static_cast<std::size_t>(selectAmount));
    _stack.push_back(0);
    _done = !Advance();
}

// The stack holds, for each filled position, the next value that position may take.
// Resuming after a yield continues with the outer loop, exactly as the enumeration
// would after leaving its inner loop.
bool CombinationSequence::Iterator::Advance() {
    while (!_stack.empty()) {
        auto index = static_cast<int>(_stack.size()) - 1;
        int value = _stack.back();
        _stack.pop_back();
        while (value < _length) {
            _result[static_cast<std::size_t>(index)] = value;
            ++index;
            ++value;
            _stack.push_back(value);
            if (index == _selectAmount) return true;
        }
    }
    return false;
}

}  // namespace Tessel::Extensions
