#pragma once
// Small numeric helpers shared across the game.
#include <cstddef>
#include <iterator>
#include <vector>

namespace Tessel::Extensions {

// Every choice of `selectAmount` distinct indices out of 0..length-1, each as a
// strictly ascending array, in lexicographic order, made lazily one at a time.
// Every step yields the same array overwritten in place: copy a combination to keep
// it. Each begin() starts a fresh enumeration. A selectAmount below 1 yields nothing.
class CombinationSequence {
public:
    class Iterator {
    public:
        using value_type = std::vector<int>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        Iterator() = default;
        const std::vector<int>& operator*() const { return _result; }
        const std::vector<int>* operator->() const { return &_result; }
        Iterator& operator++() {
            _done = !Advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it._done; }

    private:
        friend class CombinationSequence;
        Iterator(int selectAmount, int length);
        bool Advance();

        int _selectAmount = 0;
        int _length = 0;
        std::vector<int> _result;
        std::vector<int> _stack;
        bool _done = true;
    };

    CombinationSequence(int selectAmount, int length) : _selectAmount(selectAmount), _length(length) {}
    Iterator begin() const { return Iterator(_selectAmount, _length); }
    std::default_sentinel_t end() const { return {}; }

private:
    int _selectAmount;
    int _length;
};

class MathExtensions {
public:
    MathExtensions() = delete;

    // Maps `value` linearly from [fromMin, fromMax] onto [toMin, toMax], unclamped.
    static float Remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
        return (value - fromMin) * (toMax - toMin) / (fromMax - fromMin) + toMin;
    }

    static CombinationSequence Combinations(int selectAmount, int length) { return {selectAmount, length}; }
};

}  // namespace Tessel::Extensions
