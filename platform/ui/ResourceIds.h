#pragma once

// Named ids of the resources in pwres. Command ids double as the ids of their status-bar prompt
// and tooltip strings; a dialog template's controls are named "c" + control id.

namespace pw {

namespace cmd {
// File
constexpr int FileNew = 57600;
constexpr int FileOpen = 33043;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrint = 57607;
constexpr int RecentFileFirst = 57616; // the recent-file list, up to 16 entries
constexpr int AppExit = 57665;
constexpr int ProjectOpen = 32970;
constexpr int ProjectSave = 32971;
constexpr int ProjectClose = 32972;
constexpr int ImportVersion1 = 10120;
constexpr int ExportVersion1 = 10130;
constexpr int FormProperties = 33006;
// Edit
constexpr int EditUndo = 57643;
constexpr int EditRedo = 57644;
constexpr int EditCut = 57635;
constexpr int EditCopy = 57634;
constexpr int EditPaste = 57637;
constexpr int EditDelete = 10210;
constexpr int EditFind = 57636;
constexpr int EditReplace = 57641;
constexpr int EditSelectAll = 57642;
// View
constexpr int ViewDefinitionMode = 10320;
constexpr int ViewFillMode = 10310;
constexpr int ViewProjectPane = 10360;
constexpr int ViewZoom = 10370;
constexpr int ViewGrid = 10380;
constexpr int ToolboxPosition = 32942;
constexpr int ToolboxLines = 32943;
constexpr int ToolboxColors = 33011;
constexpr int ToolboxText = 33021;
constexpr int ShowInvisibleLines = 33042;
constexpr int SwitchMode = 33022;
constexpr int SwitchModeImage = 33033; // the image of the mode switch in the menus
constexpr int ZoomBox = 33049;
constexpr int NextPane = 57680;
constexpr int PreviousPane = 57681;
// Project
constexpr int ProjectAddFile = 10410;
constexpr int ProjectRemove = 10440;
constexpr int ProjectItemProperties = 10460;
constexpr int ProjectNewFolder = 32973;
constexpr int ProjectCopy = 32977;
constexpr int ProjectPaste = 32978;
constexpr int ProjectEmptyFolder = 33012;
// Pages
constexpr int PagePrevious = 10510;
constexpr int PageNext = 10520;
constexpr int PageInsert = 10530;
constexpr int PageRemove = 10540;
constexpr int PageBackground = 10550;
constexpr int PageClearBackground = 10570;
constexpr int PageSettings = 33026;
// Format
constexpr int FieldOrder = 10660;
constexpr int FieldOrderAuto = 33023;
constexpr int Formula = 33024;
constexpr int MoveToBack = 32868;
constexpr int MoveBackOne = 32869;
constexpr int MoveForwardOne = 32870;
constexpr int MoveToFront = 32871;
// Objects: the tools of insert mode
constexpr int ToolEdit = 11010;
constexpr int ToolLine = 11020;
constexpr int ToolBox = 11025;
constexpr int ToolEllipse = 11030;
constexpr int ToolPicture = 11035;
constexpr int ToolBarcode = 11040;
constexpr int Tool2DBarcode = 11042;
constexpr int ToolSingleLineField = 11045;
constexpr int ToolFormattedField = 11050;
constexpr int ToolCheckBox = 11055;
constexpr int ToolChoiceField = 11060;
constexpr int ToolButton = 11065;
constexpr int ToolMultiLineField = 11085;
constexpr int ToolText = 11090;
constexpr int ToolTable = 11093;
constexpr int ObjectSettings = 33005;
constexpr int ObjectSettingsButton = 32874;
// Tools, windows, help
constexpr int Options = 10710;
constexpr int PrintSettings = 33008;
constexpr int RemoveDuplicateFields = 33025;
constexpr int WindowCascade = 57650;
constexpr int WindowTile = 13020;
constexpr int WindowArrange = 57649;
constexpr int HelpContents = 14010;
constexpr int TipOfTheDay = 32864;
constexpr int HelpAbout = 14030;
// Fill toolbar
constexpr int FillFont = 57696;
constexpr int FillFontSize = 32946;
constexpr int FillBold = 32947;
constexpr int FillItalic = 32948;
constexpr int FillUnderline = 32949;
constexpr int FillAlignLeft = 32950;
constexpr int FillAlignCenter = 32951;
constexpr int FillAlignRight = 32952;
constexpr int FillTextColor = 32953;
constexpr int FillFontToAllFields = 33045;
// Database toolbar
constexpr int DbConnect = 32994;
constexpr int DbLinkFields = 33002;
constexpr int DbQuery = 33040;
constexpr int DbFirst = 10950;
constexpr int DbPrevious = 10930;
constexpr int DbNext = 10940;
constexpr int DbLast = 32991;
} // namespace cmd

namespace menu {
constexpr int MainFrame = 111;
constexpr int DefinitionView = 308;
constexpr int ProjectRoot = 282;
constexpr int ProjectForm = 285;
constexpr int ProjectFolder = 286;
} // namespace menu

namespace accel {
constexpr int MainFrame = 111;
} // namespace accel

namespace toolbar {
constexpr int Main = 111;
constexpr int Objects = 112;
constexpr int Fill = 113;
constexpr int Database = 114;
constexpr int MenuImages = 310;
} // namespace toolbar

namespace bmp {
constexpr int Tip = 102;
constexpr int PrintCalibration = 174;
constexpr int ZoomPreview = 203;
constexpr int TreeImages = 217;         // 16-pixel images, green transparent
constexpr int ObjectSettingsTabs = 287; // green transparent
constexpr int ProjectPaneTabs = 300;    // magenta transparent
constexpr int About = 311;
constexpr int PictureSheetTabs = 318; // green transparent
constexpr int NoPicture = 320;
constexpr int OptionsTabs = 365; // green transparent
constexpr int No2DBarcode = 374;
constexpr int Leds = 375;
} // namespace bmp

namespace icon {
constexpr int MainFrame = 111;
constexpr int FormWindow = 129;
constexpr int NewForm = 144;
constexpr int NewProject = 191;
constexpr int ZoomBelow = 206;
constexpr int ZoomRight = 207; // also the mark of the selected line style or width
constexpr int ColorDropDown = 270;
constexpr int PresetBlack = 1133; // 1133-1138: black, white, red, blue, green, yellow
constexpr int Transparent = 1025;
constexpr int CaptionFirst = 1121; // 1121-1132: the caption places, one per radio of the same id
constexpr int NoCaption = 249;
constexpr int Turn0 = 326;     // 326-329: 0, 90, 180, 270 degrees
constexpr int AlignLeft = 330; // 330-332: left, centre, right
constexpr int Bold = 1151;
constexpr int Italic = 1152;
constexpr int Underline = 1153;
constexpr int SeparatorFirst = 1164; // 1164-1168: full, bottom tick, middle, top tick, none
constexpr int CheckFirst = 1177;     // 1177-1181: cross, tick, circle, square, bold cross
} // namespace icon

namespace cursor {
constexpr int Box = 147;
constexpr int Ellipse = 148;
constexpr int Line = 149;
constexpr int Text = 150;
constexpr int CheckBox = 151;
constexpr int FormattedField = 153;
constexpr int Barcode = 154; // also the two-dimensional barcode
constexpr int SingleLineField = 156;
constexpr int MultiLineField = 157;
constexpr int ChoiceField = 158;
constexpr int Copy = 159;
constexpr int Table = 161; // object kind 50
constexpr int Picture = 280;
constexpr int Button = 281; // object kind 26
} // namespace cursor

namespace dlg {
// Measuring aid: control 1334 is 50 x 50 dialog units; its width() and height() in pixels,
// divided by 50, give the pixels per dialog unit.
constexpr int Measure = 293;
constexpr int MeasureSquare = 1334;
constexpr int About = 100;
constexpr int Tip = 103;
constexpr int New = 131;
constexpr int FilePreview = 262; // the panel the open dialog adds beside the file list
// The object-settings pages, each template named by its dialog id.
constexpr int FormulaPage = 314;
constexpr int LinesPage = 500;
constexpr int GeneralPage = 501;
constexpr int TextPage = 502;
constexpr int FillModePage = 503;
constexpr int FormattedPage = 504;
constexpr int CheckMarkPage = 505;
constexpr int ChoiceListPage = 506;
constexpr int BarcodePage = 507;
constexpr int PicturePage = 235;
// The toolboxes of the definition mode.
constexpr int ToolboxPosition = 229;
constexpr int ToolboxLines = 230;
constexpr int ToolboxColors = 321;
constexpr int ToolboxText = 322;
// The formula wizard.
constexpr int FormulaWizard = 334;
} // namespace dlg

namespace str {
constexpr int NextPageAddQuestion = 2;
constexpr int RemovePageQuestion = 4;
constexpr int Question = 8;
constexpr int ImportTitle = 9;
constexpr int ExportTitle = 10;
constexpr int FieldsOutsidePage = 12;
constexpr int Warning = 13;
constexpr int SettingsTitle = 14;
constexpr int NotFound = 16;
constexpr int TipHeading = 106;
constexpr int TipsFileMissing = 107;
constexpr int TipsFileUnreadable = 108;
constexpr int TipsFileNoTip = 61740;   // a tips file with nothing but comments and blank lines
constexpr int CreditsNoBitmap = 61741; // a credits line names a picture the library lacks; "%s" is its name
constexpr int MainFrameTitle = 111;
constexpr int FormDocument = 129;
constexpr int PaperSizeTitle = 142;
constexpr int PaneModeAndPage = 1007;
constexpr int ModeFill = 1010;
constexpr int PanePosition = 1012;
constexpr int PaneSize = 1013;
constexpr int AppName = 57344;
constexpr int Ready = 57345;
constexpr int IndicatorFirst = 59136;   // EXT, CAP, NUM, SCRL, OVR, REC
constexpr int NewKindFirst = 61216;     // the kinds of the new-document dialog
constexpr int BarcodeTypeFirst = 61223; // barcode type 1 is 61223, type 18 is 61240
constexpr int BarcodeOk = 61241;
constexpr int CropMessageFirst = 61245; // 61245-61251
constexpr int DepthFirst = 61252;       // 61252-61256
constexpr int ModeDefinition = 61267;
constexpr int RemoveFromProjectTitle = 61268;
constexpr int RemoveFromProjectQuestion = 61269;
constexpr int ObjectSettingsTitle = 61281;
constexpr int ObjectSettingsHeader = 61282;
constexpr int ProjectKeyFirst = 61287; // ItemFileName ... DB_AlternateName, DbExt at 61295
constexpr int SaveProjectTitle = 61296;
constexpr int SaveProjectQuestion = 61297;
constexpr int ProjectFileHeader = 61298;
constexpr int ProjectItemBegin = 61299;
constexpr int ProjectItemEnd = 61300;
constexpr int CommentBegin = 61301;
constexpr int CommentEnd = 61302;
constexpr int VersionBegin = 61303;
constexpr int VersionEnd = 61304;
constexpr int VersionText = 61305;
constexpr int ValueTypeFirst = 61306; // 61306-61310
constexpr int FileOnPathMissing = 61311;
constexpr int FileTitle = 61312;
constexpr int Unknown = 61313;
constexpr int NewProjectTitle = 61314;
constexpr int AddToProjectTitle = 61315;
constexpr int OpenProjectTitle = 61316;
constexpr int TypeNotImplemented = 61317;
constexpr int OverwriteQuestion = 61318;
constexpr int FileAlreadyInProject = 61319;
constexpr int Untitled = 61320;
constexpr int ChooseProject = 61321;
constexpr int PageNumber = 61341;
constexpr int ProjectFilter = 61343;
constexpr int NoMoreText = 61344;
constexpr int MessageTitle = 61345;
constexpr int PrinterInitFailed = 61346;
constexpr int Error = 61347;
constexpr int BadFileFormat = 61348;
constexpr int AllFunctions = 61426;
// Formula wizard: tooltips of the formula edit, text edit, text button, category list, function
// list and function button, in that order.
constexpr int FormulaWizardTipFirst = 61399;
constexpr int Version1Filter = 61489;
constexpr int Version1Description = 61490;
constexpr int ToolbarTitleFirst = 61494; // Standardní, Vyplňovací mód, Objekty, Databáze
constexpr int NewFolderTitle = 61498;
constexpr int RemovedPrefix = 61499;
constexpr int RemovedObjects = 61500;
constexpr int RemoveTitle = 61501;
constexpr int ProjectNameDefault = 61504;
constexpr int FormsFolder = 61505;
constexpr int Code2DTooLong = 61558;
constexpr int Code2DNotCreated = 61559;
constexpr int PageWidth = 61563;
constexpr int PageHeight = 61564;
constexpr int PageOther = 61565;
constexpr int FolderPickerFirst = 61568; // title and prompt for forms, projects, databases, pictures
// Texts of the program's own that have no older counterpart: message-box buttons, the document
// duties (open, save, close), the backups and the version-1.x export.
constexpr int HelpMissing = 61700;
constexpr int HelpNotShown = 61750;
constexpr int AskToSave = 61701;
constexpr int OpenFailed = 61702;
constexpr int OpenReasonUnreadable = 61703;
constexpr int OpenReasonDamaged = 61704;
constexpr int OpenReasonForeign = 61705;
constexpr int OpenReasonNotAFile = 61706;
constexpr int SaveFailed = 61707;
constexpr int BackupFailed = 61708;
constexpr int ExportFailed = 61709;
constexpr int ExportTooManyPages = 61710;
constexpr int ExportValueTooLarge = 61711;
constexpr int ExportWriteFailed = 61712;
constexpr int ExportTextNotEncodable = 61713;
constexpr int SaveAsTitle = 61714;
constexpr int OpenTitle = 61715;
constexpr int SettingsUnwritable = 61716;
constexpr int ButtonOk = 61720;
constexpr int ButtonCancel = 61721;
constexpr int ButtonAbort = 61722;
constexpr int ButtonRetry = 61723;
constexpr int ButtonIgnore = 61724;
constexpr int ButtonYes = 61725;
constexpr int ButtonNo = 61726;
// The options sheet's own (61800-61819).
constexpr int GridStepRange = 61800;
// The object-settings pages and the colour picker.
constexpr int ColourNameFirst = 62100; // 62100-62139: the 40 colours of the picker's palette
constexpr int ColourAutomatic = 62140;
constexpr int ColourMore = 62141;
constexpr int ChoiceRename = 62142; // the add button in rename mode ("Přidat" is string 1)
constexpr int PreviewGroup = 62143;
constexpr int PreviewCaption = 62144;
constexpr int PreviewField = 62145;
constexpr int ButtonHelp = 62146;
constexpr int PicturePageTitle = 62147;
// The paper list, the page-size dialog and the form properties.
constexpr int FormatNameMissing = 7;
constexpr int FormatSizeInvalid = 11;
constexpr int FormatListTip = 61368; // 61368-61374: list, name, width, height, rotate, add, delete
constexpr int FormNameTip = 61365;   // 61365-61367: name, author, description
constexpr int PaperListUnwritable = 62300;
// The crop page's load and save failures (62320-62329); the path follows the text.
constexpr int PictureLoadFailed = 62320;  // caption
constexpr int PictureNotBmpOrPcx = 62321; // load -1
constexpr int PictureUnreadable = 62322;  // load -2
constexpr int PictureDamaged = 62323;     // load -3
constexpr int PictureSaveFailed = 62324;  // caption
constexpr int PictureSaveFormat = 62325;  // save -1
constexpr int PictureUnwritable = 62326;  // save -2 and -3
// The position toolbox's answers to values it cannot take.
constexpr int ToolboxNotANumber = 62400;
constexpr int ToolboxExtentNotPositive = 62401;
// The background-picture sheet (62340-62349).
constexpr int PictureSheetTitle = 62340;
constexpr int ChoiceAdd = 1;
constexpr int ValueTypeCount = 5;
constexpr int BarcodeContrast = 61242;
constexpr int BarcodeCharacters = 61243;
constexpr int BarcodeLength = 61244;
} // namespace str

namespace help {
// Help contexts: each dialog and page opens the help page of its context.
constexpr int NewDocument = 18000;
constexpr int Find = 18001;
constexpr int Replace = 18002;
constexpr int Zoom = 18003;
constexpr int FormPropertiesFirst = 18004; // 18004-18007: form properties and page size
constexpr int FormulaWizard = 18008;
constexpr int ObjectGeneral = 18009;
constexpr int ObjectBarcode = 18010;
constexpr int ObjectChoices = 18011;
constexpr int ObjectCheckMarks = 18012;
constexpr int ObjectFormatted = 18013;
constexpr int ObjectFillMode = 18014;
constexpr int ObjectText = 18015;
constexpr int ObjectLines = 18016;
constexpr int PictureCrop = 18017;
constexpr int PictureAdjust = 18018;
constexpr int Print = 18019;
constexpr int ObjectFormula = 18020;
constexpr int ProjectGeneral = 18021;
constexpr int ProjectFileInfo = 18022;
constexpr int OptionsGeneral = 18023;
constexpr int OptionsPage = 18024;
constexpr int OptionsPrint = 18025;
constexpr int OptionsProjects = 18026;
constexpr int OptionsToolbars = 18027;
} // namespace help

} // namespace pw
