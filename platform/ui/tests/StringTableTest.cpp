/*
 * Checks the string table of the resource library: exact texts, strings made of blanks, id ranges
 * without holes, and the prompt and tooltip that commands need. A command's string holds both
 * parts in one text, separated by a line break, and prompt() and tooltip() each return one side of
 * it. The test of the commands gathers their ids from menus, toolbars and accelerators, so a
 * command added to one of these needs a string before the suite passes again. The last test fixes
 * what the readers return for ids that do not exist.
 */
#include "LoadedResources.h"

#include "platform/ui/ResourceIds.h"

#include <QSet>

using pw::Resources;

namespace {

// One row of the table below: a string id and the full text expected for it. The text is the raw
// stored form, so line breaks and trailing blanks are part of it. It points to a literal, which
// lives as long as the program, so nothing has to be freed.
struct NamedText {
    int id;
    const char* text;
};

// Every string whose text the program's messages, dialogs and files rely on, word for word.
const NamedText kNamedTexts[] = {
    {2, "Tato strana je již poslední.\nPřejete si přidat novou?"},
    {4, "Chcete opravdu odstranit aktuální stranu?"},
    {8, "Dotaz"},
    {9, "Import"},
    {10, "Export"},
    {12, "Formulář obsahuje kolonky, které budou mimo stránku. Tyto kolonky budou odstraněny.\n\nChcete "
         "pokračovat?"},
    {13, "Upozornění..."},
    {14, "Nastavení"},
    {106, "Víte, že... ?"},
    {107, "Tips file does not exist in the prescribed directory"},
    {108, "Trouble reading the tips file"},
    {111, "Pagewright 2.12 Velto"},
    {129, "\nFormulář\nFORM\nPagewright formulář (*.pww)\n.pww\nPW.Form\nPW Form"},
    {142, "Volba velikosti formuláře"},
    {1007, "Vyplňovací, strana 100/100  "},
    {1010, "Vyplňovací"},
    {1012, "888.8, 888.8    "},
    {1013, "888.8 x 888.8    "},
    {1031, "000"},
    {1032, "Strukturní"},
    {10370, "Změň velikost zobrazení\nLupa ..."},
    {11042, "Vložit 2D čárkový kód\n2D čárkový kód"},
    {11065, "Vložení tlačítka\nTlačítko"},
    {11093, "Vložení tabulky\nTabulka"},
    {32946, "\nVelikost"},
    {32947, "\nSilné"},
    {32948, "\nSklopené"},
    {32949, "\nPodtržené"},
    {32950, "\nZarovnat vlevo"},
    {32951, "\nZarovnat doprostřed"},
    {32952, "\nZarovnat v pravo"},
    {32953, "\nBarva textu"},
    {33045, "\nZměnit font a jeho velikost všem kolonkám"},
    {57344, "Pagewright"},
    {57345, "Ready"},
    {57696, "\nPísmo"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {61216, "Nový formulář"},
    {61217, "Nový projekt"},
    {61218, "Nová databáze"},
    {61220, "Nové makro"},
    {61221, "Průvodce formulářem"},
    {61222, "Průvodce databází"},
    {61223, "CODE 2/5 INDUSTRIAL"},
    {61240, "EAN 13 ADDON 5"},
    {61241, "Zadaný kód je v pořádku"},
    {61242, "Příliš nízký kontrast pozadí/čáry"},
    {61243, "Nekódovatelné znaky v textu"},
    {61244, "Špatná délka textu"},
    {61245, "Žádná bitmapa není nahraná"},
    {61246, "Nelze zjistit rozměry formuláře"},
    {61247, "Dva z bodů zadaných pro ořezání jsou shodné"},
    {61248, "Nelze přepočítat reálné souřadnice"},
    {61249, "Rozměry pro ořezání leží mimo oblast bitmapy"},
    {61250, "Neplatná barevná hloubka bitmapy"},
    {61251, "Chyba při ořezání"},
    {61252, "256 barev"},
    {61253, "16 barev"},
    {61254, "Černobílý"},
    {61255, "256 stupňů šedi"},
    {61256, "Truecolor"},
    {61267, "Definiční"},
    {61268, "Odstranit z projektu"},
    {61269, "Přejete si odstranit objekt z projektu včetně jeho obsahu ?"},
    {61281, "Nastavení objektů"},
    {61282, "Pagewright 2.12"},
    {61287, "ItemFileName = "},
    {61294, "DB_AlternateName = "},
    {61295, "DbExt = "},
    {61296, "Uložení projektu"},
    {61297, "Přejete si uložit stávající projekt ?"},
    {61301, "## Comment"},
    {61302, "## EndComment"},
    {61303, "## Version"},
    {61304, "## EndVersion"},
    {61305, "2.0"},
    {61306, "Celé číslo"},
    {61307, "Text"},
    {61308, "Logická"},
    {61309, "Reálné číslo"},
    {61310, "Datum"},
    {61311, "Soubor na dané cestě není dostupný."},
    {61312, "Soubor"},
    {61313, "( není známo )"},
    {61314, "Nový projekt"},
    {61315, "Přidat do projektu"},
    {61316, "Otevřít projekt"},
    {61317, "Typ není implementován."},
    {61318, "Tento soubor již existuje.\nPřejete si ho přepsat ?"},
    {61319, "Soubor je již v projektu"},
    {61320, "nepojmenované"},
    {61321, "Vyber projekt"},
    {61322, "Vytiskne všechny stránky formuláře"},
    {61323, "Vytiskne aktuální stránku formuláře"},
    {61324, "Vytiskne stránky v uvedeném rozsahu"},
    {61325, "Tisk od této stránky"},
    {61326, "Tisk do této stránky"},
    {61328, "Počet kopií pro vytištění"},
    {61329, "Vytiskne formulář dle aktuálního módu"},
    {61330, "Vytiskne to, co si vyberete"},
    {61331, "Vytiskne kolonky formuláře"},
    {61332, "Vytiskne textové obsahy kolonek"},
    {61333, "Vytiskne bitmapu vloženou na pozadí formuláře"},
    {61334, "Pozice referenčního bodu kolonky na ose x"},
    {61335, "Pozice referenčního bodu kolonky na ose y"},
    {61336, "Seznam referenčních kolonek na jednotlivých stranách"},
    {61341, "Strana %d"},
    {61343, "Pagewright projekt (*.pwp)|*.pwp|"},
    {61344, "Žádný další text nebyl nalezen"},
    {61345, "Zpráva"},
    {61346, "Nemohu inicializovat tiskárnu!"},
    {61347, "Chyba!"},
    {61348, "Špatný formát souboru !"},
    {61349, "Vyberte si, co chcete vytvořit"},
    {61350, "Zde napište jméno nového dokumentu"},
    {61352, "Zde napište text, který chcete vyhledat"},
    {61353, "Vyhledat text pouze na aktuální straně"},
    {61354, "Vyhledat text na všech stranách formuláře"},
    {61356, "Zde napište text, kterým chcete vyhledaný nahradit"},
    {61357, "Najít další výskyt textu"},
    {61358, "Nahradit každý výskyt hledaného textu"},
    {61360, "Nastavení velikosti zvětšení od 40% do 250%"},
    {61361, "Přesná hodnota zvětšení"},
    {61362, "Zobrazit stránku na šířku"},
    {61363, "Zobrazit stránku na výšku"},
    {61365, "Zde napište pojmenování formuláře"},
    {61366, "Zde napište své jméno"},
    {61367, "Zde napište charakteristiku formuláře"},
    {61368, "Tabulka formátů formulářů"},
    {61369, "Zde napište název formátu"},
    {61370, "Zvolte šířku formuláře"},
    {61371, "Zvolte výšku formuláře"},
    {61372, "Otočit formulář o 90 stupňů"},
    {61373, "Přidat nový formát formuláře do seznamu"},
    {61374, "Smazat formát formuláře ze seznamu"},
    {61375, "Barva papíru formuláře"},
    {61376, "Zde napište charakteristiku projektu"},
    {61377, "Nastavení polohy levého horního rohu"},
    {61378, "Nastavení polohy levého dolního rohu"},
    {61379, "Nastavení polohy pravého dolního rohu"},
    {61380, "Vertikální poloha"},
    {61381, "Horizontální poloha"},
    {61382, "Pozice dle reálných souřadnic"},
    {61383, "Nahrát bitmapu ze souboru"},
    {61384, "Ořezat bitmapu dle zvolených bodů"},
    {61385, "Uložit ořezanou a upravenou bitmapu do souboru"},
    {61386, "Vrátit zpět provedené úpravy"},
    {61387, "Šířka strany"},
    {61388, "Výška strany"},
    {61389, "Velikost zobrazení zvětšenin"},
    {61390, "Změna barevné hloubky"},
    {61391, "Změň barvy obrázku"},
    {61392, "Barva na popředí"},
    {61393, "Barva na pozadí"},
    {61394, "Jas obrázku"},
    {61395, "Kontrast obrázku"},
    {61396, "Nastavit otočení obrázku"},
    {61397, "Negativ obrázku"},
    {61398, "Uprav obrázek dle nastavení"},
    {61399, "Zde je sestavený vzorec"},
    {61400, "Zde napište text, který chcete vložit do vzorce"},
    {61401, "Vložit text do vzorce"},
    {61402, "Výběr ze skupiny funkcí"},
    {61403, "Výběr požadované funkce"},
    {61404, "Vložení vybrané funkce do vzorce"},
    {61406, "Pokud chcete uchovávat změny, zatrhněte tuto volbu"},
    {61407, "Pokud chcete automaticky ukládat formuláře, zatrhněte tuto volbu"},
    {61408, "Počet kroků, které se budou uchovávat"},
    {61409, "Čas, po kterém se formulář uloží"},
    {61410, "Jednotky, které se budou používat"},
    {61411, "Pokud použijete volbu Po skocích, zde nastavíte velikost skoku"},
    {61412, "Seznam tiskáren k použití"},
    {61413, "Pokud se záložky na tiskárně posouvají ke středu, zatrhněte tuto volbu"},
    {61414, "Seznam testů pro každou tiskárnu"},
    {61415, "Přidá test do seznamu"},
    {61416, "Přejmenuje stávající test"},
    {61417, "Vymaže test ze seznamu testů"},
    {61418, "Poloha zkušebního výtisku"},
    {61419, "Vytiskne test tisku"},
    {61420, "Otevření projektu při spuštění programu"},
    {61421, "Otevřít projekt, který byl otevřen naposledy"},
    {61422, "Otevřít projekt, který je uveden ve vedlejším poli"},
    {61423, "Cesta a jméno souboru s projektem"},
    {61424, "Najít projekt na disku"},
    {61425, "Zapne / vypne plochý styl nástrojových lišt"},
    {61426, "Všechny funkce"},
    {61427, "Informace"},
    {61428, "Vyberte typ zatržení"},
    {61429, "Typy čar"},
    {61430, "Typy síly čary"},
    {61431, "Nastavit barvu ohraničení"},
    {61432, "Vybrat barvu ohraničení"},
    {61433, "Nastavit barvu výplně"},
    {61434, "Vybrat barvu výplně"},
    {61435, "Nastavit průhlednost objektu"},
    {61436, "Zapnout zaoblení rohů"},
    {61437, "Výšku a šířku zaoblení nastavovat najednou"},
    {61438, "Šířka zoblení"},
    {61439, "Výška zoblení"},
    {61440, "Písmo textu"},
    {61443, "Skloněné písmo"},
    {61444, "Podtržené písmo"},
    {61445, "Vybrat barvu textu"},
    {61446, "Natočení textu"},
    {61447, "Text"},
    {61448, "Popisek nahoře vlevo"},
    {61449, "Popisek nahoře uprostřed"},
    {61450, "Popisek nahoře vpravo"},
    {61451, "Popisek vlevo nahoře"},
    {61452, "Popisek vlevo uprostřed"},
    {61453, "Popisek vlevo dole"},
    {61454, "Popisek vpravo nahoře"},
    {61455, "Popisek vpravo uprostřed"},
    {61456, "Popisek vpravo dole"},
    {61458, "Popisek dole uprostřed"},
    {61459, "Popisek dole vpravo"},
    {61460, "Bez popisku"},
    {61462, "Počet políček v kolonce"},
    {61463, "Typ oddělovače"},
    {61464, "Nastavit všem stejný typ oddělovače"},
    {61466, "Horizontální pozice objektu"},
    {61467, "Vertikální pozice objektu"},
    {61468, "Šířka objektu"},
    {61469, "Výška objektu"},
    {61470, "Uzamknout objekt"},
    {61472, "Jméno položky výběrového pole"},
    {61473, "Přidat / přejmenovat položku do výběrového pole"},
    {61474, "Položky ve výběrovém poli"},
    {61475, "Vyjmout položku z výběrového pole"},
    {61476, "Přesunout o jednu pozici nahoru"},
    {61477, "Přesunout o jednu pozici dolu"},
    {61478, "Test výběrového pole"},
    {61479, "Zarovnat text vpravo"},
    {61480, "Zarovnat text doprostřed"},
    {61481, "Zarovnat text doprava"},
    {61482, "Typ hodnoty kolonky"},
    {61483, "Identifikační číslo kolonky"},
    {61484, "Text vzorce"},
    {61485, "Velikost písma"},
    {61489, "Formuláře Pagewrite 1.x (*.pww)|*.pww|"},
    {61490, "Tento formulář byl vytvořen ve verzi 2.0"},
    {61494, "Standardní"},
    {61495, "Vyplňovací mód"},
    {61496, "Objekty"},
    {61497, "Databáze"},
    {61498, "Nová složka"},
    {61499, "Bylo odstraněno "},
    {61500, "objektů"},
    {61501, "Odstranit"},
    {61504, "Název projektu"},
    {61505, "Formuláře"},
    {61552, "Popisek dole vlevo"},
    {61558, "Text pro kód je větší než 1.7 kB"},
    {61559, "2D Barcode nebyl vytvořen"},
    {61563, "Šířka stránky"},
    {61564, "Výška stránky"},
    {61565, "Jiné ..."},
    {61567, "Silné písmo"},
    {61568, "Adresář s formuláři"},
    {61569, "Vyberte adresář, kde jsou uloženy formuláře"},
    {61570, "Adresář s projekty"},
    {61571, "Vyberte adresář, kde jsou uloženy projekty"},
    {61572, "Adresář s databázemi"},
    {61573, "Vyberte adresář, kde jsou uloženy databáze"},
    {61574, "Adresář s obrázky"},
    {61575, "Vyberte adresář, kde jsou uloženy obrázky"},
    {61584, "Nalistování cesty"},
    {61585, "V dialogu pro otevření použít vždy tuto cestu"},
    {61586, "V dialogu pro otevření použít naposled navštívenou cestu"},
};

// Adds the command ids of a menu tree to the set, at any depth. Ids already in the set are kept,
// so several menus can be gathered by calling this again with the same set, and a command that
// occurs in more than one menu is held once. Popups and separators add no id of their own.
void collectCommands(const QList<pw::MenuItem>& items, QSet<int>& into) {
    for (const pw::MenuItem& item : items) {
        if (item.kind == pw::MenuItem::Kind::Command)
            into.insert(item.id);
        // Called for each item without looking at its kind, because an item without children ends
        // the recursion at once. The children of a popup are reached here.
        collectCommands(item.items, into);
    }
}

} // namespace

class StringTable : public LoadedResources {};

TEST_F(StringTable, DataFilesReadWithoutErrors) {
    // The errors are joined into one string so that a failure prints all of them, one per line. A
    // check for an empty list would only say that there were some.
    EXPECT_EQ(Resources::dataErrors().join(u'\n').toStdString(), "");
}

TEST_F(StringTable, NamedTextsAreExact) {
    for (const NamedText& s : kNamedTexts) {
        SCOPED_TRACE(s.id);
        // A missing id stops the test here, since the comparison after it would only show an empty
        // text. A wrong text is reported with EXPECT, so the loop goes on and lists further
        // differences in the same run.
        ASSERT_TRUE(Resources::hasString(s.id));
        // The comparison covers the whole string, before any split into prompt and tooltip. Id
        // 10370 must hold both parts with the break between them, and id 1012 must keep its four
        // blanks at the end.
        EXPECT_EQ(Resources::string(s.id).toStdString(), s.text);
    }
}

TEST_F(StringTable, PaneWidthPatternsKeepTheirBlanks) {
    // The status bar sizes these panes from the length of their strings.
    const std::pair<int, int> blanks[] = {{1030, 101}, {1033, 19}, {1034, 1},
                                          {1060, 30},  {1061, 96}, {1062, 30}};
    for (const auto& [id, count] : blanks) {
        SCOPED_TRACE(id);
        // The string has to consist of blanks only, and of exactly this many: 101 for id 1030 and
        // a single one for id 1034. Trimming blanks when the data is read would leave these
        // strings empty, and a visible character in them would fail just as a wrong count does.
        EXPECT_EQ(Resources::string(id), QString(count, u' '));
    }
    // Twelve characters for "888.8, 888.8", counting the blank after the comma, and four trailing
    // blanks make 16.
    EXPECT_EQ(Resources::string(1012).size(), 16);
}

TEST_F(StringTable, RangesNamedByContentAreComplete) {
    // The table of named texts lists only some of the ids in these ranges. Of the 18 barcode names
    // from 61223 to 61240 it has the first and the last, so a hole among the sixteen between them
    // is found by the loop below and not by that table.
    const std::pair<int, int> ranges[] = {
        {61223, 61240}, // barcode type names, one per type
        {61241, 61244}, // barcode verdicts
        {61245, 61256}, // crop messages and colour depths
        {61287, 61305}, // project file keywords and the save question
        {61306, 61310}, // value types
        {61494, 61497}, // toolbar titles
        {61568, 61575}, // folder picker texts
        {59136, 59141}, // status indicators
    };
    // Both ends belong to a range, so 59136 to 59141 checks six strings.
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id) {
            SCOPED_TRACE(id);
            // An unknown id gives an empty string as well, so this catches an entry that is
            // missing as well as one that is there without a text.
            EXPECT_FALSE(Resources::string(id).isEmpty());
        }
}

TEST_F(StringTable, EveryCommandHasPromptAndTooltip) {
    // Filled from three sources, because no single one has to contain every command. The font
    // command 57696, for one, is on the fill toolbar but not in the main menu. The set removes the
    // repeats, so a command that has a menu item, a button and a key is checked once.
    QSet<int> commands;
    for (int id : Resources::menuIds())
        collectCommands(Resources::menu(id), commands);
    // commands() leaves out the zeros that mark separators in the button list. They have no
    // string, so taking the raw button list here would make the checks below fail.
    for (int id : Resources::toolbarIds())
        for (int c : Resources::toolbar(id)->commands())
            commands.insert(c);
    for (const pw::Accelerator& a : Resources::accelerators(pw::accel::MainFrame))
        commands.insert(a.command);
    // Guards against a set that was not filled. The loop below would pass on an empty set without
    // having checked a single command, so two known commands have to be present first.
    ASSERT_TRUE(commands.contains(pw::cmd::FileNew) && commands.contains(pw::cmd::DbLast));

    // std::as_const keeps the range-based loop from detaching the implicitly shared set, which
    // would copy it.
    for (int c : std::as_const(commands)) {
        SCOPED_TRACE(c);
        // The sixteen ids from RecentFileFirst on are exempt from the two-part rule: they need a
        // text but no line break. The upper bound is exclusive, so the id at RecentFileFirst + 16
        // is treated as an ordinary command again.
        if (c >= pw::cmd::RecentFileFirst && c < pw::cmd::RecentFileFirst + 16) {
            EXPECT_FALSE(Resources::string(c).isEmpty());
            continue;
        }
        const QString s = Resources::string(c);
        // The break may be the first character, as in the string of 57696, so an empty prompt is
        // allowed. What a command cannot do without is the break and a text after it, which the
        // next check asks for. The string is printed on failure to show what is stored.
        EXPECT_TRUE(s.contains(u'\n')) << s.toStdString();
        EXPECT_FALSE(Resources::tooltip(c).isEmpty());
        // The string is split at its first break, so a second one would end up inside the tooltip.
        // This check therefore limits a command's string to exactly two parts.
        EXPECT_FALSE(Resources::tooltip(c).contains(u'\n'));
    }
}

TEST_F(StringTable, PromptAndTooltipSplitAtTheFirstBreak) {
    // The stored string is "Změň velikost zobrazení\nLupa ...". Its front part is the prompt, the
    // rest is the tooltip, and the break itself belongs to neither of them.
    EXPECT_EQ(Resources::prompt(10370), QStringLiteral("Změň velikost zobrazení"));
    EXPECT_EQ(Resources::tooltip(10370), QStringLiteral("Lupa ..."));
    // The fill toolbar's commands have a tooltip and no prompt.
    EXPECT_EQ(Resources::prompt(57696), QString());
    // The stored string is "\nPísmo". The break at position 0 leaves nothing in front of it and
    // the whole word behind it.
    EXPECT_EQ(Resources::tooltip(57696), QStringLiteral("Písmo"));
    // A string without a break is all prompt.
    EXPECT_EQ(Resources::prompt(61347), QStringLiteral("Chyba!"));
    // The tooltip stays empty and does not repeat the prompt, so a caller that wants to show
    // something in its place has to provide for that itself.
    EXPECT_EQ(Resources::tooltip(61347), QString());
}

TEST_F(StringTable, UnknownIdsAnswerNothing) {
    // string() answers an empty text here, which by itself does not tell a missing entry from an
    // empty one. hasString() is the call that does.
    EXPECT_FALSE(Resources::hasString(65000));
    EXPECT_TRUE(Resources::string(65000).isEmpty());
    EXPECT_TRUE(Resources::menu(999).isEmpty());
    EXPECT_TRUE(Resources::accelerators(999).isEmpty());
    // A toolbar comes back as an optional, so a caller has to test it before reading its buttons.
    // Menus and accelerators answer with an empty list, and pictures with a null image or icon.
    EXPECT_FALSE(Resources::toolbar(999).has_value());
    EXPECT_TRUE(Resources::bitmap(999).isNull());
    EXPECT_TRUE(Resources::icon(999).isNull());
    EXPECT_TRUE(Resources::cursorImage(999).isNull());
    EXPECT_FALSE(Resources::hasDialog(999));
    // An unknown dialog gives a null pointer, the same answer as when no library is loaded.
    // hasDialog() can be asked beforehand when the two cases have to be told apart from a dialog
    // that exists.
    EXPECT_EQ(Resources::loadDialog(999), nullptr);
}
