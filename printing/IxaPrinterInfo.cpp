/*
 * Collects the abilities the driver of the current printer reports and looks up papers, bins and
 * resolutions in them. A new object copies the cache entry of that printer; if there is none,
 * LoadFromCache() fills one through Update() first. Update() needs the device mode locked, because
 * locking also fetches the device name that the capability queries use. The cache and the filling
 * mark are shared by all objects and have no lock of their own.
 */
#include "printing/IxaPrinterInfo.h"

#include <algorithm>
#include <utility>

#include "platform/printers/IxaPrinter.h"

namespace ixa {

namespace {

constexpr size_t kBinNameChars = 24;
constexpr size_t kPaperNameChars = 64;

// Entries are held by pointer, so the address FindCachedPrinterInfo() returns stays good while the
// vector grows, until ClearPrinterInfoCache().
std::vector<std::unique_ptr<TIxaPrinterInfo>>& PrinterInfoCache() {
  static std::vector<std::unique_ptr<TIxaPrinterInfo>> cache;
  return cache;
}
// Set while LoadFromCache() makes a new entry. That entry is itself a TIxaPrinterInfo, whose
// constructor calls LoadFromCache() again; without the mark this would never end.
bool PrinterInfoFilling = false;

std::u16string UpperAscii(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// Up to the first NUL, at most max characters, as a driver's fixed fields give it.
std::u16string DriverText(const std::u16string& s, size_t max) {
  // Without a NUL, find() gives npos, the largest size_t, and max decides.
  std::u16string r = s.substr(0, std::min(max, s.find(u'\0')));
  return r;
}

// The classic names of the Windows paper numbers up to 118 and 256, the
// small, transverse and rotated kinds included. They are not the form names
// of the standard papers in platform/printers/IxaPaperNames.cpp ("ENV 10"
// is "Envelope #10" there, "B4" is "B4 (JIS)"), which cover only the papers
// a spooler medium matches: these are looked for word by word among a
// printer's form names when it has no paper of the number, and ixainfo shows
// them.
struct TPaperNameRange {
  // The number of the first name; the others follow without gaps. A number that has no name needs
  // a new range, or all names after it would shift.
  int First;
  std::initializer_list<const char16_t*> Names;
};

const TPaperNameRange kPaperNames[] = {
    {1,
     {u"Letter",
      u"LETTER SMALL",
      u"TABLOID",
      u"LEDGER",
      u"Legal",
      u"STATEMENT",
      u"Executive",
      u"A3",
      u"A4",
      u"A4 SMALL",
      u"A5",
      u"B4",
      u"B5",
      u"FOLIO",
      u"QUARTO",
      u"10 14",
      u"11 17",
      u"NOTE",
      u"ENV 9",
      u"ENV 10",
      u"ENV 11",
      u"ENV 12",
      u"ENV 14",
      u"C SHEET",
      u"D SHEET",
      u"E SHEET",
      u"ENV_DL",
      u"ENV_C5",
      u"ENV_C3",
      u"ENV_C4",
      u"ENV_C6",
      u"ENV_C65",
      u"ENV_B4",
      u"ENV_B5",
      u"ENV_B6",
      u"ENV_ITALY",
      u"ENV_MONARCH",
      u"ENV_PERSONAL",
      u"FANFOLD_US",
      u"FANFOLD_STD_GERMAN",
      u"FANFOLD_LGL_GERMAN",
      u"ISO_B4",
      u"JAPANESE_POSTCARD",
      u"9X11",
      u"10X11",
      u"15X11",
      u"ENV_INVITE"}},
    {50,
     {u"LETTER_EXTRA",
      u"LEGAL_EXTRA",
      u"TABLOID_EXTRA",
      u"A4_EXTRA",
      u"LETTER_TRANSVERSE",
      u"A4_TRANSVERSE",
      u"LETTER_EXTRA_TRANSVERSE",
      u"A_PLUS",
      u"B_PLUS",
      u"LETTER_PLUS",
      u"A4_PLUS",
      u"A5_TRANSVERSE",
      u"B5_TRANSVERSE",
      u"A3_EXTRA",
      u"A5_EXTRA",
      u"B5_EXTRA",
      u"A2",
      u"A3_TRANSVERSE",
      u"A3_EXTRA_TRANSVERSE",
      u"DBL_JAPANESE_POSTCARD",
      u"A6"}},
    {75,
     {u"LETTER_ROTATED", u"A3_ROTATED", u"A4_ROTATED", u"A5_ROTATED", u"B4_JIS_ROTATED", u"B5_JIS_ROTATED",
      u"JAPANESE_POSTCARD_ROTATED", u"DBL_JAPANESE_POSTCARD_ROTATED", u"A6_ROTATED"}},
    {88, {u"B6_JIS", u"B6_JIS_ROTATED", u"12X11"}},
    {93,
     {u"P16K", u"P32K", u"P32KBIG", u"PENV_1", u"PENV_2", u"PENV_3", u"PENV_4", u"PENV_5", u"PENV_6", u"PENV_7",
      u"PENV_8", u"PENV_9", u"PENV_10"}},
    {109,
     {u"PENV_1_ROTATED", u"PENV_2_ROTATED", u"PENV_3_ROTATED", u"PENV_4_ROTATED", u"PENV_5_ROTATED", u"PENV_6_ROTATED",
      u"PENV_7_ROTATED", u"PENV_8_ROTATED", u"PENV_9_ROTATED", u"PENV_10_ROTATED"}},
    {256, {u"Custom"}},
};

// Keeps the filling mark honest also when asking the driver fails.
struct TFillingGuard {
  TFillingGuard() { PrinterInfoFilling = true; }
  ~TFillingGuard() { PrinterInfoFilling = false; }
};

}  // namespace

// The settings object must exist before LoadFromCache(), since Assign() writes into it.
TIxaPrinterInfo::TIxaPrinterInfo() : FPrinterSettings(std::make_unique<TIxaPrinterSettings>()) { LoadFromCache(); }

TIxaPrinterInfo::~TIxaPrinterInfo() { UnlockDeviceMode(); }

// The device names, handles and lock are not copied: they stay with the object that took them, so
// no lock is released twice. The settings are copied into this object's own TIxaPrinterSettings.
void TIxaPrinterInfo::Assign(const TIxaPrinterInfo* source) {
  if (source == nullptr || source == this) return;
  FBinList = source->FBinList;
  FResolutions = source->FResolutions;
  FPaperList = source->FPaperList;
  FCopies = source->FCopies;
  FDuplex = source->FDuplex;
  FPrinterName = source->FPrinterName;
  FTrueType = source->FTrueType;
  FPrinterSettings->Assign(source->FPrinterSettings.get());
}

void TIxaPrinterInfo::LoadFromCache() {
  // Reached from the constructor of the entry being filled, which must start out empty.
  if (PrinterInfoFilling) return;
  TFillingGuard filling;
  TPrinter& printer = Printer();
  const std::string name = printer.Printers()[printer.PrinterIndex()];
  TIxaPrinterInfo* entry = FindCachedPrinterInfo(name);
  if (entry == nullptr) {
    // Filled completely before it joins the cache, so that a failure leaves
    // no half-made entry behind.
    auto fresh = std::make_unique<TIxaPrinterInfo>();
    fresh->Update();
    fresh->FPrinterSettings->GetValues();
    entry = fresh.get();
    PrinterInfoCache().push_back(std::move(fresh));
  }
  // A copy, so what a caller changes through the setters or lists does not reach the cache.
  Assign(entry);
}

// Leaves the lists as they were when no device mode can be had. If the caller already holds the
// lock, it is used and then released here, so DeviceMode() is null afterwards.
void TIxaPrinterInfo::Update() {
  LockDeviceMode(false);
  try {
    if (FDeviceMode != nullptr) {
      GetCopies();
      GetBins();
      GetDuplex();
      GetResolutions();
      GetPapers();
      TPrinter& printer = Printer();
      FPrinterName = printer.Printers()[printer.PrinterIndex()];
    }
  } catch (...) {
    UnlockDeviceMode();
    throw;
  }
  UnlockDeviceMode();
}

// Fills FDevice, FDriver, FPort and FDevHandle for the current printer. FDevHandle may still be 0
// afterwards, which LockDeviceMode() checks.
void TIxaPrinterInfo::GetDeviceHandles(bool reset) {
  if (reset) ResetPrinterDeviceMode();
  TPrinter& printer = Printer();
  (void)printer.Handle();
  printer.GetPrinter(FDevice, FDriver, FPort, FDevHandle);
  if (FDevHandle == 0) {
    // Selects the same printer again and asks a second time, as the first answer brought no device
    // mode.
    printer.SetPrinterIndex(printer.PrinterIndex());
    printer.GetPrinter(FDevice, FDriver, FPort, FDevHandle);
  }
  if (FDevHandle != 0) FHandle = printer.Handle();
}

void TIxaPrinterInfo::LockDeviceMode(bool reset) {
  // Locks are not counted: a second call does nothing, and one UnlockDeviceMode() ends them all.
  if (FDeviceMode != nullptr || InstalledPrinterCount() == 0) return;
  GetDeviceHandles(reset);
  if (FDevHandle != 0) FDeviceMode = Printer().LockDeviceMode(FDevHandle);
}

void TIxaPrinterInfo::UnlockDeviceMode() {
  if (FDeviceMode == nullptr) return;
  // Must come before the handle is cleared below. FDevice keeps its name after unlocking.
  if (FDevHandle != 0) Printer().UnlockDeviceMode(FDevHandle);
  FDeviceMode = nullptr;
  FHandle = 0;
  FDevHandle = 0;
}

// Zero means that the driver gave no number. A failure ends here, while one in the other queries
// stops Update() and reaches its caller.
void TIxaPrinterInfo::GetCopies() {
  try {
    FCopies = Printer().DeviceCapabilities(FDevice).Copies;
  } catch (const std::exception&) {
    FCopies = 0;
  }
}

// Cleared first, so that a repeated Update() replaces the bins instead of adding to them.
void TIxaPrinterInfo::GetBins() {
  FBinList.clear();
  for (const TPrinterBin& b : Printer().DeviceCapabilities(FDevice).Bins)
    FBinList.push_back({DriverText(b.Name, kBinNameChars), static_cast<uint16_t>(b.Number)});
}

void TIxaPrinterInfo::GetDuplex() { FDuplex = Printer().DeviceCapabilities(FDevice).Duplex; }

void TIxaPrinterInfo::GetResolutions() {
  FResolutions.clear();
  for (const TPrinterResolution& r : Printer().DeviceCapabilities(FDevice).Resolutions)
    FResolutions.push_back({r.HorzRes, r.VertRes});
}

void TIxaPrinterInfo::GetPapers() {
  FPaperList.clear();
  for (const TPrinterPaper& p : Printer().DeviceCapabilities(FDevice).Papers)
    FPaperList.push_back({DriverText(p.Name, kPaperNameChars), static_cast<uint16_t>(p.Number), p.Size});
}

const TIxaPaper* TIxaPrinterInfo::GetPaperByNum(int value) const {
  for (const TIxaPaper& p : FPaperList)
    if (p.PaperNum == value) return &p;
  return nullptr;
}

// Compares whole names, ignoring the case of ASCII letters only; FindPaperByName() is the looser
// search by words.
const TIxaPaper* TIxaPrinterInfo::GetPaperByName(const std::u16string& formName) const {
  const std::u16string wanted = UpperAscii(formName);
  for (const TIxaPaper& p : FPaperList)
    if (UpperAscii(p.PaperName) == wanted) return &p;
  return nullptr;
}

// The first paper in the driver's order wins, not the closest: "A4" finds "A4 Small" if that is
// listed before "A4".
const TIxaPaper* TIxaPrinterInfo::FindPaperByName(const std::u16string& formName) const {
  for (const TIxaPaper& p : FPaperList)
    if (NameMatches(formName, p.PaperName)) return &p;
  return nullptr;
}

// Starts with the first entry, and every later one at least as fine in both directions replaces
// it, so the last that fits is returned. Asked for 600 x 600 in a list of 1200, 600 and 300, it
// gives 600. Only an empty list gives null.
const TIxaResolution* TIxaPrinterInfo::GetResolution(int horzRes, int vertRes) const {
  if (FResolutions.empty()) return nullptr;
  const TIxaResolution* r = &FResolutions.front();
  for (size_t i = 1; i < FResolutions.size(); ++i)
    if (FResolutions[i].HorzRes >= horzRes && FResolutions[i].VertRes >= vertRes) r = &FResolutions[i];
  return r;
}

const TIxaBinInfo* TIxaPrinterInfo::GetBinByNum(int number) const {
  for (const TIxaBinInfo& b : FBinList)
    if (b.binNumber == number) return &b;
  return nullptr;
}

bool TIxaPrinterInfo::HoldsDuplex(int32_t mode) const {
  return mode == DMDUP_SIMPLEX || ((mode == DMDUP_VERTICAL || mode == DMDUP_HORIZONTAL) && FDuplex);
}

// Drivers may number their bins in their own way, so the standard name is tried after the number:
// without a bin 4, "Manual" can still find one called "Manual Feed".
const TIxaBinInfo* TIxaPrinterInfo::FindBinByNum(int binNum) const {
  if (const TIxaBinInfo* b = GetBinByNum(binNum)) return b;
  const std::u16string name = GetBinName(binNum);
  return name.empty() ? nullptr : FindBinByName(name);
}

const TIxaBinInfo* TIxaPrinterInfo::FindBinByName(const std::u16string& binName) const {
  for (const TIxaBinInfo& b : FBinList)
    if (NameMatches(binName, b.binName)) return &b;
  return nullptr;
}

std::u16string TIxaPrinterInfo::GetPaperName(int value) {
  for (const TPaperNameRange& range : kPaperNames) {
    // Number 51 has offset 50 in the first range, past its 47 names, and offset 1 in the second,
    // "LEGAL_EXTRA". Number 48 lies between the two and ends as "Letter".
    const int offset = value - range.First;
    if (offset >= 0 && offset < static_cast<int>(range.Names.size())) return range.Names.begin()[offset];
  }
  return u"Letter";
}

std::u16string TIxaPrinterInfo::GetBinName(int number) {
  switch (number) {
    case 1: return u"Upper";
    case 2: return u"Lower";
    case 3: return u"Middle";
    case 4: return u"Manual";
    case 5: return u"Envelope";
    case 6: return u"Envelope Manual";
    case 7: return u"Auto";
    case 8: return u"Tractor";
    case 9: return u"Small Format";
    case 10: return u"Large Format";
    case 11: return u"Large Capacity";
    case 14: return u"Cassette";
    case 15: return u"Form Source";
    // Empty makes FindBinByNum() give up instead of searching by name.
    default: return u"";
  }
}

int InstalledPrinterCount() { return static_cast<int>(Printer().Printers().size()); }

int GetPlatform() {
  const int id = GetPlatformId();
  return id == 1 || id == 2 ? id : 0;
}

void ResetPrinterDeviceMode() {
  TPrinter& printer = Printer();
  if (InstalledPrinterCount() == 0 || printer.Printing()) return;
  // Kept before the selection is cleared, since it is needed to choose the same printer again.
  const int index = printer.PrinterIndex();
  printer.SetPrinterIndex(-1);
  printer.SetPrinterIndex(index);
  std::string device, driver, port;
  TDeviceModeHandle mode = 0;
  printer.GetPrinter(device, driver, port, mode);
  // Hands back the names just read, but 0 in place of the device mode handle.
  printer.SetPrinter(device, driver, port, 0);
}

// The entry belongs to the cache. Clearing the cache ends it, but not the objects that copied from
// it.
TIxaPrinterInfo* FindCachedPrinterInfo(const std::string& name) {
  for (auto& entry : PrinterInfoCache())
    if (entry->PrinterName() == name) return entry.get();
  return nullptr;
}

void ClearPrinterInfoCache() { PrinterInfoCache().clear(); }

// Words are sought as plain substrings, in any order: "ENV 10" matches "Envelope #10". An
// underscore does not separate, so "ENV_DL" must occur as it stands.
bool NameMatches(const std::u16string& query, const std::u16string& name) {
  const std::u16string q = UpperAscii(query);
  const std::u16string n = UpperAscii(name);
  size_t pos = 0;
  // An empty query would skip the loop and match every name.
  if (q.empty()) return false;
  while (pos < q.size()) {
    const size_t space = q.find(u' ', pos);
    const std::u16string word = q.substr(pos, space == std::u16string::npos ? std::u16string::npos : space - pos);
    // The empty word needs its own test, because find() reports it in any string.
    if (word.empty() || n.find(word) == std::u16string::npos) return false;
    if (space == std::u16string::npos) break;
    // After a single trailing space pos equals the size and the loop ends, so "A4 " matches as
    // "A4" does.
    pos = space + 1;
  }
  return true;
}

}  // namespace ixa
