/*
 * Generates a reproducible directory of groups and records and turns it into the container's
 * document text. MakeBenchDirectory draws every field through TGenerator, whose Phrase builds
 * UTF-8 word runs that Encode turns into Windows-1251 unless UTF-8 is asked for; BenchDocumentText
 * then writes the groups through kXMLWriter. Encoding changes only the bytes of phrases, not the
 * sequence of random draws, so one seed gives the same records in either encoding.
 */
#pragma once
// Generated directories for the benchmarks: one group per 100 records; a title of about 20
// characters, a link of about 40, a login of about 12, a password of about 16 and a comment
// of 0 to 200, partly Cyrillic. The same seed always gives the same directory.
#include "container/kxml.h"
#include <random>
#include <string>
#include <string_view>
#include <vector>

enum class TBenchEncoding { Windows1251, Utf8 };

struct TBenchRecord {
    std::string Title, Link, Login, Password, Comment;
};

struct TBenchGroup {
    std::string Name;
    std::vector<TBenchRecord> Records;
};

namespace bench_detail {

// Words in UTF-8; Cyrillic letters are the basic 64 (А..я), which map to 0xC0..0xFF.
inline const std::vector<std::string_view> &Words() {
    // Cyrillic words must stay within А..я, the one range Encode maps.
    static const std::vector<std::string_view> List = {
        "почта",  "банк",   "сервер", "рабочий", "домашний", "личный", "кабинет", "магазин",
        "форум",  "админ",  "вход",   "пароль",  "ключ",     "сеть",   "роутер",  "облако",
        "mail",   "bank",   "server", "account", "shop",     "forum",  "admin",   "cloud",
        "router", "backup", "office", "home",    "old",      "new",    "test",    "main",
        "VPN",    "Wi-Fi",  "git",    "wiki",    "ftp",      "db",     "staging", "prod"};
    return List;
}

inline std::string Encode(std::string_view Utf8, TBenchEncoding Encoding) {
    if (Encoding == TBenchEncoding::Utf8)
        return std::string(Utf8);
    std::string Out;
    for (std::size_t I = 0; I < Utf8.size(); ++I) {
        const auto B = static_cast<unsigned char>(Utf8[I]);
        if (B < 0x80) {
            Out.push_back(static_cast<char>(B));
            continue;
        }
        // This assumes a two-byte sequence and consumes its second byte; for А, the bytes D0 90
        // give (0x10 << 6) | 0x10 = 0x410, which is written as 0xC0.
        const unsigned Code = ((B & 0x1F) << 6) | (static_cast<unsigned char>(Utf8[++I]) & 0x3F);
        Out.push_back(static_cast<char>(0xC0 + (Code - 0x410))); // U+0410..U+044F
    }
    return Out;
}

class TGenerator {
public:
    TGenerator(unsigned Seed, TBenchEncoding Encoding) : Random(Seed), Encoding(Encoding) {}

    // Words joined by blanks up to about Length characters.
    std::string Phrase(std::size_t Length) {
        std::string Utf8;
        std::size_t Characters = 0;
        // Counts characters, not bytes: a continuation byte (10xxxxxx) adds nothing, so a Cyrillic
        // letter counts once. The loop ends only after a whole word, so the phrase can run a word
        // past Length, and Length 0 gives an empty string.
        while (Characters < Length) {
            const std::string_view W = Words()[Random() % Words().size()];
            if (!Utf8.empty()) {
                Utf8.push_back(' ');
                ++Characters;
            }
            Utf8.append(W);
            for (unsigned char C : W)
                Characters += (C & 0xC0) != 0x80;
        }
        return Encode(Utf8, Encoding);
    }
    std::string Token(std::size_t Length, std::string_view Alphabet) {
        std::string S;
        for (std::size_t I = 0; I < Length; ++I)
            S.push_back(Alphabet[Random() % Alphabet.size()]);
        return S;
    }
    // Both bounds are inclusive: Between(14, 24) returns 14 through 24.
    std::size_t Between(std::size_t Low, std::size_t High) {
        return Low + Random() % (High - Low + 1);
    }

private:
    std::mt19937 Random;
    TBenchEncoding Encoding;
};

} // namespace bench_detail

// The order of draws below fixes the output, so adding or reordering a call changes every later
// record for the same seed.
inline std::vector<TBenchGroup>
MakeBenchDirectory(int Records, unsigned Seed = 1,
                   TBenchEncoding Encoding = TBenchEncoding::Windows1251) {
    static constexpr std::string_view Lower = "abcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::string_view Any =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*+-=?@^_~";
    bench_detail::TGenerator G(Seed, Encoding);
    std::vector<TBenchGroup> Groups;
    for (int I = 0; I < Records; ++I) {
        // A new group starts at records 0, 100, 200 and so on, so Groups.back() always exists; 250
        // records give groups of 100, 100 and 50, and 0 records give no groups.
        if (I % 100 == 0)
            Groups.push_back({G.Phrase(12), {}});
        TBenchRecord R;
        R.Title = G.Phrase(G.Between(14, 24));
        R.Link = "https://" + G.Token(G.Between(6, 14), Lower) + ".example.org/" +
                 G.Token(G.Between(8, 16), Lower);
        R.Login = G.Token(G.Between(8, 14), Lower);
        R.Password = G.Token(16, Any);
        // Lengths below 20 give an empty comment, in about 20 of every 201 records.
        const std::size_t Comment = G.Between(0, 200);
        R.Comment = Comment < 20 ? std::string() : G.Phrase(Comment);
        Groups.back().Records.push_back(std::move(R));
    }
    return Groups;
}

// The document text of a generated directory, in the layout the program writes.
inline std::string BenchDocumentText(const std::vector<TBenchGroup> &Groups) {
    kXMLWriter W;
    W.Create("windows-1251");
    // Each element's attributes are added before its OpenElement call. Keyfold and each
    // PasswordGroup, opened with false, are closed by CloseElement, while Form and each
    // PasswordRecord, opened with true, get no CloseElement here.
    W.OpenElement("Keyfold", false);
    for (const char *Name : {"Left", "Top", "Width", "Height", "TreeHeight"}) {
        W.AddAttribute(Name, "100");
    }
    W.OpenElement("Form", true);
    for (const auto &Group : Groups) {
        W.AddAttribute("Name", Group.Name);
        W.AddAttribute("Expanded", "0");
        W.OpenElement("PasswordGroup", false);
        for (const auto &R : Group.Records) {
            W.AddAttribute("Title", R.Title);
            W.AddAttribute("Link", R.Link);
            W.AddAttribute("Login", R.Login);
            W.AddAttribute("Password", R.Password);
            W.AddAttribute("Comment", R.Comment);
            W.OpenElement("PasswordRecord", true);
        }
        W.CloseElement("PasswordGroup");
    }
    W.CloseElement("Keyfold");
    return W.Text;
}
