// Line-break opportunities by the Unicode line-breaking rules (UAX #14), rules LB2 to LB31 in
// their default form, over the classes of the table generated from LineBreak.txt.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/text/line_break.hpp"

namespace vt::text {
namespace {

// clang-format off
enum class LB : uint8_t {
    BK, CR, LF, CM, NL, SG, WJ, ZW, GL, SP, ZWJ, B2, BA, BB, HY, CB, CL, CP, EX, IN, NS, OP, QU,
    IS, NU, PO, PR, SY, AI, AL, CJ, EB, EM, H2, H3, HL, ID, JL, JV, JT, RI, SA, XX
};
// clang-format on

struct Range {
    char32_t first, last;
    LB cls;
};

constexpr Range kRanges[] = {
#include "line_break_table.inc"
};

LB ClassOf(char32_t c) {
    auto it = std::upper_bound(std::begin(kRanges), std::end(kRanges), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    if (it == std::begin(kRanges)) return LB::XX;
    --it;
    return c <= it->last ? it->cls : LB::XX;
}

// LB1: classes the default rules do not treat on their own.
LB Resolved(char32_t c) {
    switch (LB k = ClassOf(c)) {
    case LB::AI:
    case LB::SG:
    case LB::XX:
    case LB::SA:
        return LB::AL;
    case LB::CJ:
        return LB::NS;
    default:
        return k;
    }
}

bool Is(LB k, std::initializer_list<LB> set) {
    return std::find(set.begin(), set.end(), k) != set.end();
}

} // namespace

bool MayStartLine(char32_t c) {
    return !Is(Resolved(c), {LB::CL, LB::CP, LB::EX, LB::IS, LB::SY, LB::NS, LB::BA, LB::HY, LB::CM, LB::ZWJ,
                             LB::GL, LB::WJ, LB::SP});
}

void LineBreaks(std::span<const char32_t> text, std::vector<Break>& out) {
    size_t n = text.size();
    out.assign(n, Break::Prohibited);
    if (n == 0) return;
    // `prev` is the class the next decision sees before it: combining marks take their base's
    // class (LB9), and `beforeSpaces` is the last class before a run of spaces (LB14 to LB17).
    LB prev = Resolved(text[0]);
    if (prev == LB::CM || prev == LB::ZWJ) prev = LB::AL; // LB10
    LB beforeSpaces = prev;
    bool afterZwj = prev == LB::ZWJ;
    int riRun = prev == LB::RI ? 1 : 0;
    for (size_t i = 1; i < n; ++i) {
        LB raw = Resolved(text[i]);
        LB cur = raw;
        if (Is(cur, {LB::CM, LB::ZWJ}) && Is(prev, {LB::BK, LB::CR, LB::LF, LB::NL, LB::SP, LB::ZW}))
            cur = LB::AL; // LB10: a mark with nothing to attach to is a letter
        Break b = Break::Allowed;
        bool spaces = prev == LB::SP;
        LB before = spaces ? beforeSpaces : prev;
        if (prev == LB::BK || prev == LB::LF || prev == LB::NL || (prev == LB::CR && cur != LB::LF))
            b = Break::Mandatory; // LB4, LB5
        else if (prev == LB::CR && cur == LB::LF)
            b = Break::Prohibited;
        else if (Is(cur, {LB::BK, LB::CR, LB::LF, LB::NL, LB::SP, LB::ZW}))
            b = Break::Prohibited; // LB6, LB7
        else if (before == LB::ZW)
            b = Break::Allowed; // LB8
        else if (afterZwj)
            b = Break::Prohibited; // LB8a
        else if (cur == LB::CM || cur == LB::ZWJ) {
            b = Break::Prohibited; // LB9: attached to what precedes
        } else if (cur == LB::WJ || prev == LB::WJ || prev == LB::GL)
            b = Break::Prohibited; // LB11, LB12
        else if (cur == LB::GL && !Is(prev, {LB::SP, LB::BA, LB::HY}))
            b = Break::Prohibited; // LB12a
        else if (Is(cur, {LB::CL, LB::CP, LB::EX, LB::IS, LB::SY}))
            b = Break::Prohibited; // LB13: closing punctuation never starts a line
        else if (before == LB::OP)
            b = Break::Prohibited; // LB14: nor do opening brackets end one
        else if (before == LB::QU && cur == LB::OP)
            b = Break::Prohibited; // LB15
        else if (Is(before, {LB::CL, LB::CP}) && cur == LB::NS)
            b = Break::Prohibited; // LB16
        else if (before == LB::B2 && cur == LB::B2)
            b = Break::Prohibited; // LB17
        else if (spaces)
            b = Break::Allowed; // LB18
        else if (cur == LB::QU || prev == LB::QU)
            b = Break::Prohibited; // LB19
        else if (cur == LB::CB || prev == LB::CB)
            b = Break::Allowed; // LB20
        else if (Is(cur, {LB::BA, LB::HY, LB::NS}) || prev == LB::BB)
            b = Break::Prohibited; // LB21
        else if (cur == LB::HL && prev == LB::SY)
            b = Break::Prohibited; // LB21b
        else if (cur == LB::IN)
            b = Break::Prohibited; // LB22
        else if ((Is(prev, {LB::AL, LB::HL}) && cur == LB::NU) ||
                 (prev == LB::NU && Is(cur, {LB::AL, LB::HL})))
            b = Break::Prohibited; // LB23
        else if ((prev == LB::PR && Is(cur, {LB::ID, LB::EB, LB::EM})) ||
                 (Is(prev, {LB::ID, LB::EB, LB::EM}) && cur == LB::PO))
            b = Break::Prohibited; // LB23a
        else if ((Is(prev, {LB::PR, LB::PO}) && Is(cur, {LB::AL, LB::HL})) ||
                 (Is(prev, {LB::AL, LB::HL}) && Is(cur, {LB::PR, LB::PO})))
            b = Break::Prohibited; // LB24
        else if ((Is(prev, {LB::CL, LB::CP, LB::NU}) && Is(cur, {LB::PO, LB::PR})) ||
                 (Is(prev, {LB::PO, LB::PR}) && Is(cur, {LB::OP, LB::NU})) ||
                 (Is(prev, {LB::HY, LB::IS, LB::NU, LB::SY}) && cur == LB::NU))
            b = Break::Prohibited; // LB25
        else if ((prev == LB::JL && Is(cur, {LB::JL, LB::JV, LB::H2, LB::H3})) ||
                 (Is(prev, {LB::JV, LB::H2}) && Is(cur, {LB::JV, LB::JT})) ||
                 (Is(prev, {LB::JT, LB::H3}) && cur == LB::JT))
            b = Break::Prohibited; // LB26
        else if ((Is(prev, {LB::JL, LB::JV, LB::JT, LB::H2, LB::H3}) && cur == LB::PO) ||
                 (prev == LB::PR && Is(cur, {LB::JL, LB::JV, LB::JT, LB::H2, LB::H3})))
            b = Break::Prohibited; // LB27
        else if (Is(prev, {LB::AL, LB::HL}) && Is(cur, {LB::AL, LB::HL}))
            b = Break::Prohibited; // LB28
        else if (prev == LB::IS && Is(cur, {LB::AL, LB::HL}))
            b = Break::Prohibited; // LB29
        else if ((Is(prev, {LB::AL, LB::HL, LB::NU}) && cur == LB::OP) ||
                 (prev == LB::CP && Is(cur, {LB::AL, LB::HL, LB::NU})))
            b = Break::Prohibited; // LB30
        else if (prev == LB::RI && cur == LB::RI && riRun % 2 == 1)
            b = Break::Prohibited; // LB30a: flags pair up
        else if (prev == LB::EB && cur == LB::EM)
            b = Break::Prohibited; // LB30b
        out[i] = b;

        afterZwj = raw == LB::ZWJ;
        if (cur == LB::CM || cur == LB::ZWJ) continue; // LB9: the base's class carries on
        if (cur == LB::SP) {
            if (prev != LB::SP) beforeSpaces = prev;
        } else {
            beforeSpaces = cur;
        }
        riRun = cur == LB::RI ? riRun + 1 : 0;
        prev = cur;
    }
}

} // namespace vt::text
