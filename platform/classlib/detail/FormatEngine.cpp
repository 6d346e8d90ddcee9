// The formatting engine: a parser for one conversion and a formatter for one argument,
// driven either by a C variadic list or by typed, checked arguments.
#include "platform/classlib/detail/FormatEngine.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/TextConversion.h"

namespace classlib::detail {
namespace {

// Wider fields than this are refused: a stray "%999999999d" in a text must not allocate
// gigabytes.
constexpr int kFieldLimit = 100000;

// Each kind groups the letters that fetch their argument the same way in AppendFormatV and take
// the same branch in AppendConversion. Adding a kind means extending both of those switches and
// Accepts.
enum class ConversionClass { Signed, Unsigned, Float, Char, String, Pointer };

// The parsed form of one conversion: "%-8.3f" gives flags "-", width 8, precision 3, letter f and
// kind Float. Fields fed by a '*' are filled in later, because ParseConversion sees only the text
// and not the arguments.
struct Conversion {
    std::string flags;  // the flag characters as written, narrow for the C formatter
    // -1 means no width was written; AppendNumber then leaves it out of the C format.
    int width = -1;
    bool widthFromArg = false;
    // -1 means no precision, which differs from 0: "%s" prints the whole string, "%.0s" prints
    // nothing.
    int precision = -1;
    bool precisionFromArg = false;
    // Significant bits of an integer argument. AppendFormatV also uses it to choose between
    // reading an int and a long long.
    int integerBits = 32;
    // Consulted only for Float conversions read from a C list, where it selects long double over
    // double.
    bool longDouble = false;
    bool narrowText = false;  // %hs, %S, %hc, %C
    // Unsigned and Float conversions hand this letter on to snprintf, so x and X, or e and G, keep
    // their own output style.
    wchar_t letter = 0;
    ConversionClass kind = ConversionClass::Signed;
};

// The space counts as a flag, so "100% done" contains the conversion "% d"; a literal percent sign
// before such text has to be written "%%".
bool IsFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }

// Advances p over the digits. Without any digit it succeeds with 0, which is how "%.f" gets
// precision 0. On failure value is left untouched.
bool ReadNumber(const wchar_t*& p, int& value) {
    long long number = 0;
    while (*p >= L'0' && *p <= L'9') {
        number = number * 10 + (*p - L'0');
        // Checking after every digit keeps the accumulator small, so a digit run of any length is
        // refused before it can overflow.
        if (number > kFieldLimit) return false;
        ++p;
    }
    value = static_cast<int>(number);
    return true;
}

// Parses the conversion that starts after a '%'. Returns the position after it, or null
// when the engine does not accept it.
const wchar_t* ParseConversion(const wchar_t* p, Conversion& conv) {
    while (IsFlag(*p)) conv.flags.push_back(static_cast<char>(*p++));
    // Leading zeros were already taken as flags, so "%08d" arrives here with flags "0" and the
    // width 8 still to read.
    if (*p == L'*') {
        conv.widthFromArg = true;
        ++p;
    } else if (*p >= L'0' && *p <= L'9') {
        // A width over the limit rejects the whole conversion. AppendFormatV then prints it as
        // plain text, while AppendFormatChecked fails.
        if (!ReadNumber(p, conv.width)) return nullptr;
    }
    if (*p == L'.') {
        ++p;
        if (*p == L'*') {
            conv.precisionFromArg = true;
            ++p;
        } else {
            // A dot alone is a precision of zero, as in C: "%.f" prints 3.7 as 4.
            conv.precision = 0;
            if (!ReadNumber(p, conv.precision)) return nullptr;
        }
    }
    // Longer prefixes are tested before the shorter ones they begin with. If h were tried before
    // hh, the second h would be taken for the conversion letter and rejected; I64 and I32 must
    // likewise precede I.
    enum class Length { None, hh, h, l, ll, L, w, I64, I32, I } length = Length::None;
    if (p[0] == L'h' && p[1] == L'h') { length = Length::hh; p += 2; }
    else if (p[0] == L'h') { length = Length::h; ++p; }
    else if (p[0] == L'l' && p[1] == L'l') { length = Length::ll; p += 2; }
    else if (p[0] == L'l') { length = Length::l; ++p; }
    else if (p[0] == L'L' || p[0] == L'q' || p[0] == L'j') { length = Length::L; ++p; }
    else if (p[0] == L'w') { length = Length::w; ++p; }
    else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') { length = Length::I64; p += 3; }
    else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') { length = Length::I32; p += 3; }
    else if (p[0] == L'I' || p[0] == L'z' || p[0] == L't') { length = Length::I; ++p; }

    // l falls into the default of 32 bits, the size of a long on Windows. I, z and t are
    // pointer-sized there and are fixed at 64 bits.
    switch (length) {
        case Length::hh: conv.integerBits = 8; break;
        case Length::h: conv.integerBits = 16; break;
        case Length::ll: case Length::L: case Length::I64: case Length::I: conv.integerBits = 64; break;
        default: conv.integerBits = 32; break;
    }
    conv.longDouble = length == Length::L;
    conv.letter = *p;
    switch (*p) {
        case L'd': case L'i': conv.kind = ConversionClass::Signed; break;
        case L'u': case L'o': case L'x': case L'X': conv.kind = ConversionClass::Unsigned; break;
        case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
            conv.kind = ConversionClass::Float;
            break;
        case L'c': case L'C':
            conv.kind = ConversionClass::Char;
            // Plain c and s are wide, and C and S are narrow. An h makes the lower-case letters
            // narrow, and an l or w makes the upper-case ones wide, so "%hs" and "%S" both take a
            // char string while "%ls" and "%lS" take a wide one.
            conv.narrowText = (*p == L'C') ? length != Length::l && length != Length::w : length == Length::h;
            break;
        case L's': case L'S':
            conv.kind = ConversionClass::String;
            conv.narrowText = (*p == L'S') ? length != Length::l && length != Length::w : length == Length::h;
            break;
        case L'p': conv.kind = ConversionClass::Pointer; break;
        // The terminator also lands here, so a format ending in a lone '%' is rejected and the
        // position returned never passes the end of the text.
        default: return nullptr;  // %n, positional and unknown conversions
    }
    return p + 1;
}

// Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into large
// wide values.
void AppendWidened(std::wstring& out, const std::string& text) {
    for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
}

// Runs the C formatter on a single numeric conversion and widens its ASCII result.
template <class Value>
void AppendNumber(std::wstring& out, const Conversion& conv, const char* lengthModifier, char letter,
                  Value value) {
    // Rebuilds a narrow format with the caller's length modifier in place of the written one:
    // flags "-", width 8, precision 2, modifier "L" and letter f give "%-8.2Lf". The modifier must
    // match the type of value, since snprintf trusts the format when it reads the argument.
    std::string pieceFormat = "%" + conv.flags;
    if (conv.width >= 0) pieceFormat += std::to_string(conv.width);
    if (conv.precision >= 0) {
        pieceFormat += '.';
        pieceFormat += std::to_string(conv.precision);
    }
    pieceFormat += lengthModifier;
    pieceFormat += letter;
    // The first call only measures the result, so wide fields and huge floating-point values need
    // no fixed buffer.
    int needed = std::snprintf(nullptr, 0, pieceFormat.c_str(), value);
    // Covers a formatting error as well as an empty result, such as the value 0 under "%.0d".
    if (needed <= 0) return;
    // The extra character is room for the terminator snprintf writes; the resize below removes it
    // again.
    std::string buffer(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), pieceFormat.c_str(), value);
    buffer.resize(static_cast<std::size_t>(needed));
    AppendWidened(out, buffer);
}

// Pads text, characters and pointers; numbers are padded by snprintf instead. Only the '-' flag
// matters here: a '0' flag still pads with spaces. Text longer than the width is kept whole.
void AppendPadded(std::wstring& out, const Conversion& conv, std::wstring_view text) {
    std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
    bool left = conv.flags.find('-') != std::string::npos;
    // The sizes are unsigned, so the comparison must come first; a plain subtraction would wrap
    // for text longer than the field. Width 5 with "abc" gives a pad of 2.
    std::size_t pad = width > text.size() ? width - text.size() : 0;
    if (!left) out.append(pad, L' ');
    out.append(text);
    if (left) out.append(pad, L' ');
}

// Cuts the value to the size the format names, because AppendNumber prints everything as long
// long. At 8 bits, 200 becomes -56.
long long TruncateSigned(long long value, int bits) {
    switch (bits) {
        case 8: return static_cast<signed char>(value);
        case 16: return static_cast<short>(value);
        case 32: return static_cast<int>(value);
        default: return value;
    }
}

// An int read from the argument list is sign-extended on its way into a long long. Cutting it back
// makes -1 print as 4294967295 under "%u" and 65535 under "%hu", rather than as a 64-bit number.
unsigned long long TruncateUnsigned(long long value, int bits) {
    auto bitsValue = static_cast<unsigned long long>(value);
    switch (bits) {
        case 8: return static_cast<unsigned char>(bitsValue);
        case 16: return static_cast<unsigned short>(bitsValue);
        case 32: return static_cast<unsigned int>(bitsValue);
        default: return bitsValue;
    }
}

// Formats one argument whose width and precision are already settled. Both drivers end up here;
// they must have filled the FormatArg member that conv.kind reads, as nothing is checked again.
void AppendConversion(std::wstring& out, const Conversion& conv, const FormatArg& arg) {
    switch (conv.kind) {
        case ConversionClass::Signed:
            // The letter is fixed to d, since i means the same when printing.
            AppendNumber(out, conv, "ll", 'd', TruncateSigned(arg.integer, conv.integerBits));
            break;
        case ConversionClass::Unsigned:
            AppendNumber(out, conv, "ll", static_cast<char>(conv.letter),
                         TruncateUnsigned(arg.integer, conv.integerBits));
            break;
        case ConversionClass::Float:
            AppendNumber(out, conv, "L", static_cast<char>(conv.letter), arg.real);
            break;
        case ConversionClass::Char: {
            // A narrow character keeps only its low byte, so 0x141 becomes 'A'.
            wchar_t c = conv.narrowText ? static_cast<wchar_t>(static_cast<unsigned char>(arg.integer))
                                        : static_cast<wchar_t>(arg.integer);
            // The view has an explicit length of one, so a zero character is appended too instead
            // of ending the text.
            AppendPadded(out, conv, std::wstring_view(&c, 1));
            break;
        }
        case ConversionClass::String: {
            // Declared outside the branches because text may point into it until the padding is
            // done.
            std::wstring converted;
            std::wstring_view text;
            // The argument's kind decides here, not conv.narrowText, so checked callers may pass
            // either string type to "%s" or "%S".
            if (arg.kind == ArgKind::NarrowString) {
                if (arg.narrow == nullptr) {
                    text = L"(null)";
                } else {
                    // A length of npos marks a terminated string, which is measured in full before
                    // any precision applies.
                    std::string_view narrow = arg.length == std::string_view::npos
                                                  ? std::string_view(arg.narrow)
                                                  : std::string_view(arg.narrow, arg.length);
                    converted = winplatform::Utf8ToWide(narrow);
                    text = converted;
                }
            } else if (arg.wide == nullptr) {
                text = L"(null)";
            } else {
                text = arg.length == std::wstring_view::npos ? std::wstring_view(arg.wide)
                                                             : std::wstring_view(arg.wide, arg.length);
            }
            // Precision counts wide characters after conversion, not source bytes. It also
            // shortens the null text: "%.3s" with a null string prints "(nu".
            if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision)) {
                text = text.substr(0, static_cast<std::size_t>(conv.precision));
            }
            AppendPadded(out, conv, text);
            break;
        }
        case ConversionClass::Pointer: {
            // A string argument prints its address, taken from the member that matches its kind.
            const void* pointer = arg.kind == ArgKind::WideString     ? static_cast<const void*>(arg.wide)
                                  : arg.kind == ArgKind::NarrowString ? static_cast<const void*>(arg.narrow)
                                                                      : arg.pointer;
            char digits[32];
            // Sixteen upper-case hex digits without a prefix, so a null pointer prints sixteen
            // zeros. Precision has no effect, and width is applied by AppendPadded.
            std::snprintf(digits, sizeof digits, "%016llX",
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
            std::wstring text;
            AppendWidened(text, digits);
            AppendPadded(out, conv, text);
            break;
        }
    }
}

// A '*' field: a negative width means left-justified; a negative precision is omitted.
void ApplyWidthArgument(Conversion& conv, long long value) {
    // An argument of -12 becomes the '-' flag with width 12.
    if (value < 0) {
        conv.flags.push_back('-');
        value = -value;
    }
    // Too large a width is capped here, whereas the same number written in the format text is
    // refused by ReadNumber.
    conv.width = static_cast<int>(value > kFieldLimit ? kFieldLimit : value);
}

// A negative argument restores -1, the mark for no precision; zero stays a real precision of 0.
void ApplyPrecisionArgument(Conversion& conv, long long value) {
    conv.precision = value < 0 ? -1 : static_cast<int>(value > kFieldLimit ? kFieldLimit : value);
}

// Decides which argument kinds AppendFormatChecked lets through to a conversion. Integer size and
// signedness are not compared, since the value is cut to conv.integerBits anyway, but an integer
// for "%f" or "%p" is refused.
bool Accepts(ConversionClass conversion, ArgKind arg) {
    switch (conversion) {
        case ConversionClass::Signed:
        case ConversionClass::Unsigned:
        case ConversionClass::Char:
            return arg == ArgKind::SignedInt || arg == ArgKind::UnsignedInt || arg == ArgKind::Char;
        case ConversionClass::Float: return arg == ArgKind::Float;
        case ConversionClass::String: return arg == ArgKind::WideString || arg == ArgKind::NarrowString;
        case ConversionClass::Pointer:
            return arg == ArgKind::Pointer || arg == ArgKind::WideString || arg == ArgKind::NarrowString;
    }
    return false;
}

// Tests the arguments that supply a '*' width or precision.
bool IsInteger(ArgKind kind) {
    return kind == ArgKind::SignedInt || kind == ArgKind::UnsignedInt || kind == ArgKind::Char;
}

} // namespace

// Types come solely from the format, so the caller's arguments must match it in type and order.
// Output goes straight to the end of out.
void AppendFormatV(std::wstring& out, const wchar_t* format, va_list args) {
    if (format == nullptr) return;
    va_list ap;
    // Reading from a copy leaves the caller's list at its own position, so it can be used again.
    va_copy(ap, args);
    const wchar_t* p = format;
    while (*p != L'\0') {
        if (*p != L'%') {
            const wchar_t* start = p;
            while (*p != L'\0' && *p != L'%') ++p;
            out.append(start, static_cast<std::size_t>(p - start));
            continue;
        }
        // Must be handled before parsing, which rejects '%' as a letter; the second sign would
        // otherwise be taken as the start of a new conversion.
        if (p[1] == L'%') {
            out.push_back(L'%');
            p += 2;
            continue;
        }
        Conversion conv;
        const wchar_t* next = ParseConversion(p + 1, conv);
        if (next == nullptr) {
            // Not a conversion we accept: keep the percent sign as text.
            out.push_back(L'%');
            // Only the sign is skipped and no argument is consumed, so "%y %d" with 5 prints "%y
            // 5".
            ++p;
            continue;
        }
        // Arguments are taken in C order: width, precision, then the value. Swapping these reads
        // would shift every later argument.
        if (conv.widthFromArg) ApplyWidthArgument(conv, va_arg(ap, int));
        if (conv.precisionFromArg) ApplyPrecisionArgument(conv, va_arg(ap, int));
        FormatArg arg;
        switch (conv.kind) {
            case ConversionClass::Signed:
            case ConversionClass::Unsigned:
                // Types smaller than int are promoted when passed through a variadic call, so
                // "%hhd" and "%hd" also read an int and are cut to size later.
                arg.integer = conv.integerBits == 64 ? va_arg(ap, long long) : va_arg(ap, int);
                break;
            case ConversionClass::Char: arg.integer = va_arg(ap, int); break;
            case ConversionClass::Float:
                arg.real = conv.longDouble ? va_arg(ap, long double) : va_arg(ap, double);
                break;
            case ConversionClass::String:
                if (conv.narrowText) {
                    arg.kind = ArgKind::NarrowString;
                    arg.narrow = va_arg(ap, const char*);
                } else {
                    arg.kind = ArgKind::WideString;
                    arg.wide = va_arg(ap, const wchar_t*);
                }
                break;
            case ConversionClass::Pointer:
                arg.kind = ArgKind::Pointer;
                arg.pointer = va_arg(ap, const void*);
                break;
        }
        AppendConversion(out, conv, arg);
        p = next;
    }
    va_end(ap);
}

// Answers false for a conversion the parser refuses, an argument of the wrong kind, or too few or
// too many arguments. out is then unchanged, because text is collected in result and appended only
// at the end.
bool AppendFormatChecked(std::wstring& out, std::wstring_view format, const FormatArg* args,
                         std::size_t argCount) {
    // The parser reads up to a terminator; a view need not have one.
    std::wstring text(format);
    std::wstring result;
    std::size_t nextArg = 0;
    const wchar_t* p = text.c_str();
    // The end comes from the size, so a zero character inside the format is copied as ordinary
    // text.
    const wchar_t* end = p + text.size();
    while (p < end) {
        if (*p != L'%') {
            const wchar_t* start = p;
            while (p < end && *p != L'%') ++p;
            result.append(start, static_cast<std::size_t>(p - start));
            continue;
        }
        if (p + 1 < end && p[1] == L'%') {
            result.push_back(L'%');
            p += 2;
            continue;
        }
        Conversion conv;
        const wchar_t* next = ParseConversion(p + 1, conv);
        // Stricter than AppendFormatV, which keeps an unaccepted conversion as text.
        if (next == nullptr || next > end) return false;
        if (conv.widthFromArg) {
            // A '*' uses up an argument of its own: "%*d" needs two, the width first.
            if (nextArg >= argCount || !IsInteger(args[nextArg].kind)) return false;
            ApplyWidthArgument(conv, args[nextArg++].integer);
        }
        if (conv.precisionFromArg) {
            if (nextArg >= argCount || !IsInteger(args[nextArg].kind)) return false;
            ApplyPrecisionArgument(conv, args[nextArg++].integer);
        }
        if (nextArg >= argCount || !Accepts(conv.kind, args[nextArg].kind)) return false;
        AppendConversion(result, conv, args[nextArg++]);
        p = next;
    }
    // Leftover arguments count as a mismatch, so a format that forgot a conversion is reported
    // too.
    if (nextArg != argCount) return false;
    out += result;
    return true;
}

} // namespace classlib::detail
