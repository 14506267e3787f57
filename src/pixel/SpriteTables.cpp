// The artwork of every pet kind and status icon: a palette from one character to a colour text,
// and 16 rows of 16 characters from the top; "." and characters outside the palette are
// transparent.

#include "SpriteTables.h"

#include <type_traits>

namespace kerplin {

// clang-format off
const SpriteTable& spriteTable(PetKind kind)
{
    // One entry per pet kind, in the order of the enumerators; the comment above each entry names
    // it. Every body fills rows 4 to 13: columns 2 to 13 on rows 6 to 11, columns 3 to 12 on rows
    // 5 and 12, and columns 4 to 11 on rows 4 and 13. The eyes sit at (5, 8) and (10, 8) and the
    // cheeks at (4, 9) and (11, 9). These are the cells where withFace samples its eye and cheek
    // colours and which pinching leaves unshaded. Honeycomb alone has cells on rows 14 and 15,
    // below its base.
    static const SpriteTable tables[] = {
        // choco
        {
            {
                {QStringLiteral("#"), QStringLiteral("#A97B62")},
                {QStringLiteral("a"), QStringLiteral("#8E6550")},
                {QStringLiteral("b"), QStringLiteral("#C29A82")},
                {QStringLiteral("c"), QStringLiteral("#2E2420")},
                {QStringLiteral("d"), QStringLiteral("#D99A8A")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....########...."),
                QStringLiteral("...#bb#aa####..."),
                QStringLiteral("..#####aa#####.."),
                QStringLiteral("..#####aa#####.."),
                QStringLiteral("..###c#aa#c###.."),
                QStringLiteral("..##d##aa##d##.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..#####aa#####.."),
                QStringLiteral("...aaaaaaaaaa..."),
                QStringLiteral("....aaaaaaaa...."),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // butter
        {
            {
                {QStringLiteral("#"), QStringLiteral("#F3E3A6")},
                {QStringLiteral("a"), QStringLiteral("#FBF1CC")},
                {QStringLiteral("b"), QStringLiteral("#E2CD86")},
                {QStringLiteral("c"), QStringLiteral("#3A3230")},
                {QStringLiteral("d"), QStringLiteral("#EFB7A8")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....########...."),
                QStringLiteral("...aaaaaaaaaa..."),
                QStringLiteral("..############.."),
                QStringLiteral("..############.."),
                QStringLiteral("..###c####c###.."),
                QStringLiteral("..##d######d##.."),
                QStringLiteral("..############.."),
                QStringLiteral("..############.."),
                QStringLiteral("...bbbbbbbbbb..."),
                QStringLiteral("....bbbbbbbb...."),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // hobbang
        {
            {
                {QStringLiteral("a"), QStringLiteral("#E9E1D6")},
                {QStringLiteral("b"), QStringLiteral("#F4EEE6")},
                {QStringLiteral("c"), QStringLiteral("#E2D8CC")},
                {QStringLiteral("d"), QStringLiteral("#9A6A72")},
                {QStringLiteral("e"), QStringLiteral("#3A3230")},
                {QStringLiteral("f"), QStringLiteral("#EFB7A8")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....aaadaaaa...."),
                QStringLiteral("...bbbbddbbbb..."),
                QStringLiteral("..bbbbbbbbbbbb.."),
                QStringLiteral("..bbbbbbbbbbbb.."),
                QStringLiteral("..bbbebbbbebbb.."),
                QStringLiteral("..bbfbbbbbbfbb.."),
                QStringLiteral("..bbbbbbbbbbbb.."),
                QStringLiteral("..bbbbbbbbbbbb.."),
                QStringLiteral("...cccccccccc..."),
                QStringLiteral("....cccccccc...."),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // sherbet
        {
            {
                {QStringLiteral("#"), QStringLiteral("#CFE4EC")},
                {QStringLiteral("a"), QStringLiteral("#B5D2DE")},
                {QStringLiteral("b"), QStringLiteral("#EEF7FA")},
                {QStringLiteral("c"), QStringLiteral("#3A3230")},
                {QStringLiteral("d"), QStringLiteral("#EFB7A8")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....########...."),
                QStringLiteral("...#bb#######..."),
                QStringLiteral("..######b###b#.."),
                QStringLiteral("..#b##########.."),
                QStringLiteral("..###c####c###.."),
                QStringLiteral("..##d######d##.."),
                QStringLiteral("..############.."),
                QStringLiteral("..##b######b##.."),
                QStringLiteral("...aaaaaaaaaa..."),
                QStringLiteral("....aaaaaaaa...."),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // peanut
        {
            {
                {QStringLiteral("#"), QStringLiteral("#E6CBA5")},
                {QStringLiteral("a"), QStringLiteral("#D2B48C")},
                {QStringLiteral("b"), QStringLiteral("#F2DFC2")},
                {QStringLiteral("c"), QStringLiteral("#3A3230")},
                {QStringLiteral("d"), QStringLiteral("#E3978A")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....########...."),
                QStringLiteral("...#bb#######..."),
                QStringLiteral("..#####a######.."),
                QStringLiteral("..##a#######a#.."),
                QStringLiteral("..###c####c###.."),
                QStringLiteral("..##d######d##.."),
                QStringLiteral("..##########a#.."),
                QStringLiteral("..#a####a#####.."),
                QStringLiteral("...aaaaaaaaaa..."),
                QStringLiteral("....aaaaaaaa...."),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // honeycomb
        {
            {
                {QStringLiteral("#"), QStringLiteral("#F7E2B5")},
                {QStringLiteral("h"), QStringLiteral("#FBEFD0")},
                {QStringLiteral("e"), QStringLiteral("#E2C17F")},
                {QStringLiteral("a"), QStringLiteral("#EFC98A")},
                {QStringLiteral("b"), QStringLiteral("#DDB46F")},
                {QStringLiteral("f"), QStringLiteral("#D3A04A")},
                {QStringLiteral("d"), QStringLiteral("#3A3230")},
                {QStringLiteral("k"), QStringLiteral("#E5887A")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("....hhhhhhhh...."),
                QStringLiteral("...##e###e###..."),
                QStringLiteral("..###e###e###e.."),
                QStringLiteral("..#e###e###e##.."),
                QStringLiteral("..#e#d#e##de##.."),
                QStringLiteral("..abkabaabakba.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("...ffffffffff..."),
                QStringLiteral("....ffffffff...."),
                QStringLiteral("....f.....a....."),
                QStringLiteral("..........f....."),
            },
        },
    };
    // Fails the build when the number of entries differs from the number of PetKind values, though
    // it cannot catch two entries swapped. The array is a function-local static, built once on the
    // first call and kept for the whole run, so the returned reference stays valid.
    static_assert(std::extent_v<decltype(tables)> == EnumCases<PetKind>::all.size());
    // The kind's integer value is used as the entry's position, so values must count from zero in
    // table order. In every pet, rows 12 and 13 are each one colour. So the cell (7, 12) that
    // pinching reads for its shade is never transparent, and the melt's base spread repeats the
    // row's own colour.
    return tables[static_cast<int>(kind)];
}

const SpriteTable& spriteTable(StatusIcon icon)
{
    // One entry per status icon, in enumerator order. Rows 0 to 2 and 13 to 15 are empty in every
    // icon, so the art lies on rows 3 to 12. It also stays within columns 2 to 13, except the code
    // icon's row 10, which reaches columns 1 and 14. Gaps inside a shape are "." cells, which are
    // transparent. A palette can list its letters in any order, since cells look up colours by
    // character.
    static const SpriteTable tables[] = {
        // study
        {
            {
                {QStringLiteral("a"), QStringLiteral("#6F8FA3")},
                {QStringLiteral("b"), QStringLiteral("#55748A")},
                {QStringLiteral("c"), QStringLiteral("#F7F1E8")},
                {QStringLiteral("d"), QStringLiteral("#CDBFAE")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("...aaaabbaaaa..."),
                QStringLiteral("..accccbbcccca.."),
                QStringLiteral("..acddcbbcddca.."),
                QStringLiteral("..accccbbcccca.."),
                QStringLiteral("..acddcbbcddca.."),
                QStringLiteral("..accccbbcccca.."),
                QStringLiteral("..acddcbbcddca.."),
                QStringLiteral("..accccbbcccca.."),
                QStringLiteral("...aaaabbaaaa..."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // code
        {
            {
                {QStringLiteral("a"), QStringLiteral("#66717C")},
                {QStringLiteral("c"), QStringLiteral("#CFE4EC")},
                {QStringLiteral("b"), QStringLiteral("#B9B1A6")},
                {QStringLiteral("e"), QStringLiteral("#8C8279")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..aacaaaaaaaaa.."),
                QStringLiteral("..aaacaaaaaaaa.."),
                QStringLiteral("..aacaaacccaaa.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..eeeeeeeeeeee.."),
                QStringLiteral(".bbbbbbbbbbbbbb."),
                QStringLiteral("..bbbbbbbbbbbb.."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // write
        {
            {
                {QStringLiteral("a"), QStringLiteral("#F2D28B")},
                {QStringLiteral("b"), QStringLiteral("#DDB46F")},
                {QStringLiteral("c"), QStringLiteral("#EFD9B5")},
                {QStringLiteral("d"), QStringLiteral("#E8A9A0")},
                {QStringLiteral("f"), QStringLiteral("#C9C3BA")},
                {QStringLiteral("e"), QStringLiteral("#4A3F38")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("...........dd..."),
                QStringLiteral("..........dddd.."),
                QStringLiteral(".........ffff..."),
                QStringLiteral("........aaab...."),
                QStringLiteral(".......aaab....."),
                QStringLiteral("......aaab......"),
                QStringLiteral(".....aaab......."),
                QStringLiteral("....cccc........"),
                QStringLiteral("....cc.........."),
                QStringLiteral("....e..........."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // design
        {
            {
                {QStringLiteral("a"), QStringLiteral("#D8BE9A")},
                {QStringLiteral("b"), QStringLiteral("#C4A67E")},
                {QStringLiteral("p"), QStringLiteral("#E58F7E")},
                {QStringLiteral("y"), QStringLiteral("#F0C65A")},
                {QStringLiteral("g"), QStringLiteral("#8FBF8A")},
                {QStringLiteral("l"), QStringLiteral("#7FA6C4")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral(".....aaaaaa....."),
                QStringLiteral("...aaaaaaaaaa..."),
                QStringLiteral("..aappaaaayyaa.."),
                QStringLiteral("..aappaaaayyaa.."),
                QStringLiteral("..aaaaaaaaaaaa.."),
                QStringLiteral("..aallaaaggaaa.."),
                QStringLiteral("..aallaaaggaaa.."),
                QStringLiteral("..aaaaaaaa..a..."),
                QStringLiteral("...bbbbbbbbbb..."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // music
        {
            {
                {QStringLiteral("b"), QStringLiteral("#A86456")},
                {QStringLiteral("c"), QStringLiteral("#D2806E")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral(".......bbbbbbb.."),
                QStringLiteral(".......bbbbbbb.."),
                QStringLiteral(".......b.....b.."),
                QStringLiteral(".......b.....b.."),
                QStringLiteral(".......b.....b.."),
                QStringLiteral(".......b.....b.."),
                QStringLiteral("....cccb..cccb.."),
                QStringLiteral("...ccccc.ccccc.."),
                QStringLiteral("...ccccc.ccccc.."),
                QStringLiteral("....ccc...ccc..."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
        // focus
        {
            {
                {QStringLiteral("a"), QStringLiteral("#A7ADB4")},
                {QStringLiteral("h"), QStringLiteral("#D9DDE1")},
                {QStringLiteral("d"), QStringLiteral("#7D848C")},
                {QStringLiteral("k"), QStringLiteral("#5E646B")},
            },
            {
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("......aaaa......"),
                QStringLiteral("....aahhhhaa...."),
                QStringLiteral("...aa......aa..."),
                QStringLiteral("..aa........aa.."),
                QStringLiteral("..ddak....kadd.."),
                QStringLiteral("..ddak....kadd.."),
                QStringLiteral("..ddak....kadd.."),
                QStringLiteral("..ddak....kadd.."),
                QStringLiteral("..ddak....kadd.."),
                QStringLiteral("...dd......dd..."),
                QStringLiteral("................"),
                QStringLiteral("................"),
                QStringLiteral("................"),
            },
        },
    };
    // Fails the build when the entry count differs from the number of StatusIcon values; the order
    // of entries is not checked.
    static_assert(std::extent_v<decltype(tables)> == EnumCases<StatusIcon>::all.size());
    // The icon's integer value is used as the entry's position, so values must count from zero in
    // table order.
    return tables[static_cast<int>(icon)];
}
// clang-format on

} // namespace kerplin
