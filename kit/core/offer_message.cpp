// encodeOffer and decodeOffer (renderer_choice.h) in a file of their own: string streams are
// a large part of a statically linked program, and only a probe in another process needs them.
#include <cstring>
#include <sstream>

#include "core/renderer_choice.h"

namespace kit {

namespace {

constexpr const char* kOfferEnd = "end";

std::string flat(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

std::string encodeOffer(const GlOffer& o) {
    std::ostringstream out;
    out << "context21 " << o.context21 << "\nversion " << o.major << " " << o.minor << "\naccelerated "
        << static_cast<int>(o.accelerated) << "\nprogram " << static_cast<int>(o.program) << "\nrenderer "
        << flat(o.renderer) << "\ncontextError " << flat(o.contextError) << "\nprogramProblem "
        << flat(o.programProblem) << "\n"
        << kOfferEnd << "\n";
    return out.str();
}

bool decodeOffer(const std::string& text, GlOffer& offer) {
    std::istringstream in(text);
    // The value after `key` on the next line; false where the line is another.
    const auto field = [&in](const char* key, std::string& value) {
        std::string line;
        if (!std::getline(in, line) || line.compare(0, std::strlen(key), key) != 0) return false;
        value = line.substr(std::strlen(key));
        return value.empty() || value[0] == ' ' ? (value.erase(0, 1), true) : false;
    };
    const auto number = [](const std::string& value, int& n, int least, int most) {
        std::istringstream v(value);
        return v >> n && (v >> std::ws).eof() && n >= least && n <= most;
    };
    GlOffer o;
    std::string value, end;
    int context21 = 0, program = 0;
    if (!field("context21", value) || !number(value, context21, 0, 1)) return false;
    o.context21 = context21 == 1;
    if (!field("version", value)) return false;
    {
        std::istringstream v(value);
        if (!(v >> o.major >> o.minor) || !(v >> std::ws).eof()) return false;
    }
    int accelerated = 0;
    if (!field("accelerated", value) || !number(value, accelerated, 0, 2)) return false;
    o.accelerated = static_cast<GlOffer::Acceleration>(accelerated);
    if (!field("program", value) || !number(value, program, 0, static_cast<int>(GlOffer::Program::Failed)))
        return false;
    o.program = static_cast<GlOffer::Program>(program);
    if (!field("renderer", o.renderer) || !field("contextError", o.contextError) ||
        !field("programProblem", o.programProblem))
        return false;
    // The end mark, and nothing after it: a probe that died while writing gave no answer.
    if (!std::getline(in, end) || end != kOfferEnd || in.eof() || in.peek() != std::char_traits<char>::eof())
        return false;
    offer = o;
    return true;
}

}  // namespace kit
