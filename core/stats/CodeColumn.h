#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace corvel {

/// One code per item row, in 16 bits while every code fits and in 32 bits otherwise.
class CodeColumn {
public:
    /// Room for `rows` codes; 32 bits from the start when some code will not be below `distinct`.
    explicit CodeColumn(std::size_t distinct = 0, std::size_t rows = 0)
    {
        if (distinct > 0x10000) {
            m_codes = std::vector<std::uint32_t>();
        }
        std::visit([rows](auto& codes) { codes.reserve(rows); }, m_codes);
    }

    void push(std::uint32_t code)
    {
        if (auto* narrow = std::get_if<std::vector<std::uint16_t>>(&m_codes)) {
            if (code <= 0xFFFF) {
                narrow->push_back(static_cast<std::uint16_t>(code));
                return;
            }
            widen();
        }
        std::get<std::vector<std::uint32_t>>(m_codes).push_back(code);
    }

    /// Appends the codes of `part`, each replaced by its entry in `map`; they must fit this column.
    void append(const CodeColumn& part, const std::vector<std::uint32_t>& map)
    {
        std::visit(
            [&](auto& codes) {
                using Code = typename std::decay_t<decltype(codes)>::value_type;
                std::visit(
                    [&](const auto& from) {
                        for (const auto code : from) {
                            codes.push_back(static_cast<Code>(map[code]));
                        }
                    },
                    part.m_codes);
            },
            m_codes);
    }

    /// Calls `work` with the vector of codes, whichever width it has.
    template <typename Work> decltype(auto) visit(Work&& work) const
    {
        return std::visit(std::forward<Work>(work), m_codes);
    }

    std::size_t size() const
    {
        return std::visit([](const auto& codes) { return codes.size(); }, m_codes);
    }

    std::size_t memoryBytes() const
    {
        return std::visit([](const auto& codes) { return codes.capacity() * sizeof(codes[0]); }, m_codes);
    }

    /// Gives back the room that growing left over, when it is worth a copy.
    void finish()
    {
        std::visit(
            [](auto& codes) {
                if (codes.capacity() > codes.size() + codes.size() / 8) {
                    codes.shrink_to_fit();
                }
            },
            m_codes);
    }

private:
    void widen()
    {
        const auto& narrow = std::get<std::vector<std::uint16_t>>(m_codes);
        std::vector<std::uint32_t> wide;
        wide.reserve(narrow.capacity());
        wide.assign(narrow.begin(), narrow.end());
        m_codes = std::move(wide);
    }

    std::variant<std::vector<std::uint16_t>, std::vector<std::uint32_t>> m_codes;
};

} // namespace corvel
