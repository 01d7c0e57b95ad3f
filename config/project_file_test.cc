// Project files of public code bases (tests/config/projects/, see its
// README) read for a build and a target, and broken ones.
#include "config/project_file.h"

#include <gtest/gtest.h>

#include "tests/config/fixture_path.h"

namespace {

using Strings = std::vector<std::string>;

// Reads a fixture the way a caller would, the kind taken from the name first. Without `errors` a
// failed read fails the test and shows the first error; with `errors` the caller expects the
// failure and looks at the list itself. The settings come back either way, since the EXPECT macros
// do not stop the function.
ProjectSettings Read(std::string_view name, const ProjectChoice& choice,
                     std::vector<ConfigError>* errors = nullptr) {
  std::vector<ConfigError> own;
  std::vector<ConfigError>& sink = errors != nullptr ? *errors : own;
  ProjectSettings settings;
  std::optional<ProjectKind> kind = ProjectKindOf(name);
  EXPECT_TRUE(kind) << name;
  // The test of `kind` comes first, so that an unknown extension is reported above and the empty
  // optional is not dereferenced.
  bool read = kind && ReadProjectFile(*kind,
                                      ReadConfigFixture("projects/" +
                                                        std::string(name)),
                                      name, choice, settings, sink);
  if (errors == nullptr) {
    EXPECT_TRUE(read) << name << ": "
                      << (own.empty() ? "" : DescribeConfigError(own[0]));
  }
  return settings;
}

// Whether a warning mentions `text`.
bool Warns(const ProjectSettings& settings, std::string_view text) {
  for (const ConfigError& warning : settings.warnings) {
    // A part of the message is enough, so a test need not spell out the path that was left out.
    if (warning.message.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(LazarusProject, TheTargetGivesTheOutputDirectoryAndItsMacros) {
  ProjectSettings settings =
      Read("horse_console.lpi", {.target = "linux-x86_64"});
  EXPECT_EQ(settings.main_source, "Console.lpr");
  // A main source that belongs to the project is listed among its files too; the custom options
  // test below has one that does not.
  EXPECT_EQ(settings.files, Strings{"Console.lpr"});
  EXPECT_EQ(settings.unit_paths, Strings{"../../../src"});
  // The include path is the output directory, whose name turns the target round: "linux-x86_64"
  // gives "x86_64-linux".
  EXPECT_EQ(settings.include_paths, Strings{"lib/x86_64-linux"});
  EXPECT_EQ(settings.defines, Strings{"UseCThreads"});
  EXPECT_EQ(settings.mode, "objfpc");  // what the IDE passes by default
  EXPECT_TRUE(settings.warnings.empty());

  // Without a target the output directory is not known, and neither is
  // the include path that names it.
  settings = Read("horse_console.lpi", {});
  EXPECT_TRUE(settings.include_paths.empty());
  // ASSERT rather than EXPECT, because the lines below index the first warning and would read past
  // an empty vector.
  ASSERT_EQ(settings.warnings.size(), 1u);
  EXPECT_EQ(settings.warnings[0].line, 42u);
  EXPECT_EQ(settings.warnings[0].message,
            "$(ProjOutDir) is not known here: the include path "
            "\"$(ProjOutDir)\" is left out");
}

TEST(LazarusProject, BuildModesByName) {
  ProjectChoice choice{.target = "linux-x86_64"};
  ProjectSettings debug = Read("doublecmd.lpi", choice);
  EXPECT_EQ(debug.main_source, "doublecmd.lpr");
  EXPECT_EQ(debug.files,
            (Strings{"doublecmd.lpr", "fmain.pas", "uwcxprototypes.pas"}));
  // The first four paths are checked by index, so their order counts as well as their presence;
  // what follows them is left open.
  ASSERT_GE(debug.unit_paths.size(), 4u);
  EXPECT_EQ(debug.unit_paths[0], "platform");
  EXPECT_EQ(debug.unit_paths[1], "platform/unix");
  EXPECT_EQ(debug.unit_paths[2], "platform/unix/linux");
  EXPECT_EQ(debug.unit_paths[3], "../sdk");
  EXPECT_EQ(debug.include_paths, (Strings{"../sdk", "../units"}));
  // <OtherDefines> only offers defines to the IDE's dialog.
  EXPECT_TRUE(debug.defines.empty());
  // A path left out is a warning and not an error: the read above still had to succeed.
  EXPECT_TRUE(Warns(debug, "$(LazarusDir) is not known here"));
  // The output directory names $(LCLWidgetType), which no target gives.
  EXPECT_TRUE(Warns(debug, "$(ProjOutDir) is not known here"));
  EXPECT_TRUE(Warns(debug, "Conditionals script is not run"));

  // The file's mode is listed as "Release", so finding it by this name shows that case does not
  // matter.
  choice.build_mode = "release";
  ProjectSettings release = Read("doublecmd.lpi", choice);
  EXPECT_EQ(release.defines, Strings{"NIGHTLY_BUILD"});
  // The mode adds a define but leaves the search paths as they were, so options outside the mode
  // still count.
  EXPECT_EQ(release.unit_paths, debug.unit_paths);

  // The default mode keeps its options at the top.
  choice.build_mode = "Debug";
  // Naming the default mode gives the same empty defines as the empty name did above.
  EXPECT_TRUE(Read("doublecmd.lpi", choice).defines.empty());

  choice.build_mode = "Fast";
  std::vector<ConfigError> errors;
  // The settings are dropped here; passing `errors` keeps the expected failure from failing the
  // test inside Read.
  Read("doublecmd.lpi", choice, &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 43u);
  // The message lists the modes that would have been found, in the file's own spelling.
  EXPECT_EQ(errors[0].message,
            "no build mode \"Fast\" (known: Debug, Release)");
}

TEST(LazarusPackage, ItsFilesPathsAndDefines) {
  ProjectSettings settings = Read("mormot2.lpk", {.target = "win64-x86_64"});
  EXPECT_EQ(settings.main_source, "");
  EXPECT_EQ(settings.files,
            (Strings{"../../src/app/mormot.app.console.pas",
                     "../../src/app/mormot.app.daemon.pas",
                     "../../src/core/mormot.core.base.pas"}));
  // The count guards against lost or doubled paths without spelling out all twelve.
  ASSERT_EQ(settings.unit_paths.size(), 12u);
  EXPECT_EQ(settings.unit_paths[0], "../../src/app");
  EXPECT_EQ(settings.include_paths,
            (Strings{"../../src", "../../src/core", "../../src/net"}));
  EXPECT_EQ(settings.defines,
            (Strings{"NOSYNDBZEOS", "NOSYNDBIBX", "FPCMM_REPORTMEMORYLEAKS",
                     "FPCMM_SERVER"}));
  EXPECT_TRUE(Warns(settings, "Conditionals script is not run"));
}

TEST(LazarusProject, CustomOptionsGiveDefinesPathsAndModes) {
  // The options stand in one attribute value that runs over two lines, so the line break has to
  // separate "-uC" from "-Fu" as a blank would. "-O2" is there as an option that gives no setting.
  std::string lpi = R"(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions><Units><Unit><Filename Value="p.lpr"/></Unit></Units>
  </ProjectOptions>
  <CompilerOptions>
    <Parsing><SyntaxOptions><SyntaxMode Value="Delphi"/></SyntaxOptions></Parsing>
    <Other><CustomOptions Value="-dA -dB:=2 -uC
-Fu$(TargetOS)\extra -Fiinc -O2"/></Other>
  </CompilerOptions>
</CONFIG>)";
  ProjectSettings settings;
  std::vector<ConfigError> errors;
  ASSERT_TRUE(ReadProjectFile(ProjectKind::lazarus_project, lpi, "p.lpi",
                              {.target = "win32-i386"}, settings, errors));
  EXPECT_EQ(settings.main_source, "p.lpr");
  EXPECT_TRUE(settings.files.empty());  // not part of the project
  // "-dB:=2" is stored as "B=2", the one form that `defines` uses for a value.
  EXPECT_EQ(settings.defines, (Strings{"A", "B=2"}));
  EXPECT_EQ(settings.undefines, Strings{"C"});
  // Two changes meet in this path: $(TargetOS) becomes "win32", the first part of the target
  // "win32-i386", and the backslash becomes a slash.
  EXPECT_EQ(settings.unit_paths, Strings{"win32/extra"});
  EXPECT_EQ(settings.include_paths, Strings{"inc"});
  // The file writes "Delphi"; the mode is lowered so that users of the settings compare one
  // spelling.
  EXPECT_EQ(settings.mode, "delphi");
}

TEST(DelphiProject, ConfigurationAndPlatformChooseTheGroups) {
  // An empty choice takes the file's defaults, which the checks below show to be Debug and Win32.
  ProjectSettings debug = Read("horse_console.dproj", {});
  EXPECT_EQ(debug.main_source, "Console.dpr");
  // Only the Debug configuration on Win32 names a unit path.
  EXPECT_EQ(debug.unit_paths, Strings{"../../../src"});
  EXPECT_EQ(debug.defines, Strings{"DEBUG"});
  // The count and both ends pin the list of scopes without writing out all fourteen.
  ASSERT_EQ(debug.scopes.size(), 14u);
  EXPECT_EQ(debug.scopes.front(), "Winapi");
  EXPECT_EQ(debug.scopes.back(), "Soap");
  EXPECT_TRUE(debug.warnings.empty());

  // Only the configuration is named, so the platform still comes from the file's default.
  ProjectSettings release = Read("horse_console.dproj", {.config = "Release"});
  EXPECT_TRUE(release.unit_paths.empty());
  EXPECT_EQ(release.defines, Strings{"RELEASE"});

  ProjectSettings win64 =
      Read("horse_console.dproj", {.config = "debug", .platform = "win64"});
  // The configuration matches, as the DEBUG define below shows, but the platform does not, so the
  // group with the unit path is passed over.
  EXPECT_TRUE(win64.unit_paths.empty());
  EXPECT_EQ(win64.defines, Strings{"DEBUG"});
  // The scopes depend on the platform as well: six here against fourteen on Win32.
  EXPECT_EQ(win64.scopes,
            (Strings{"System", "Xml", "Data", "Datasnap", "Web", "Soap"}));

  // A second file, with both parts of the choice given, covers the include paths and the list of
  // files.
  ProjectSettings client = Read("mormot2_cli_client.dproj",
                                {.config = "Release", .platform = "Win64"});
  EXPECT_EQ(client.main_source, "cli_client.dpr");
  ASSERT_EQ(client.files.size(), 13u);
  EXPECT_EQ(client.files[0], "../../src/shared_types.pas");
  ASSERT_EQ(client.unit_paths.size(), 10u);
  EXPECT_EQ(client.unit_paths[0], "../../../../src");
  EXPECT_EQ(client.include_paths, Strings{"../../../../src"});
  EXPECT_EQ(client.defines, Strings{"RELEASE"});
  EXPECT_EQ(client.scopes.front(), "Data.Win");
}

TEST(DelphiProject, UnknownConfigurationsAndPlatformsAreErrors) {
  // Each choice has one unknown part and leaves the other to the default, so exactly one error is
  // due.
  for (const ProjectChoice& choice :
       {ProjectChoice{.config = "Profile"},
        ProjectChoice{.platform = "Linux64"}}) {
    std::vector<ConfigError> errors;
    Read("horse_console.dproj", choice, &errors);
    ASSERT_EQ(errors.size(), 1u);
    // An empty `config` marks the case where the platform is the unknown part, and so picks which
    // list of known names the message must hold.
    EXPECT_NE(errors[0].message.find(choice.config.empty()
                                         ? "(known: Win32, Win64)"
                                         : "(known: Base, Debug, Release)"),
              std::string::npos)
        << errors[0].message;
  }
}

TEST(DelphiProject, PropertiesNotKnownAreNamed) {
  // The search path has three entries: one with an unknown macro, a plain one, and one that names
  // the property itself. Nothing has set that property before, so the last adds no path and, as
  // the count of warnings shows, no warning either.
  std::string dproj = R"(<Project>
  <PropertyGroup>
    <DCC_UnitSearchPath>$(BDS)\lib;src;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>
    <DCC_Define>$(Extra);TRACE</DCC_Define>
  </PropertyGroup>
</Project>)";
  ProjectSettings settings;
  std::vector<ConfigError> errors;
  ASSERT_TRUE(ReadProjectFile(ProjectKind::delphi_project, dproj, "p.dproj",
                              {}, settings, errors));
  EXPECT_EQ(settings.unit_paths, Strings{"src"});
  // In the list of defines, too, an unknown macro costs its own entry and not the rest.
  EXPECT_EQ(settings.defines, Strings{"TRACE"});
  ASSERT_EQ(settings.warnings.size(), 2u);
  EXPECT_EQ(settings.warnings[0].line, 3u);
  EXPECT_EQ(settings.warnings[0].message,
            "$(BDS) is not known here: the unit path \"$(BDS)/lib\" is left "
            "out");
  EXPECT_EQ(settings.warnings[1].line, 4u);
}

TEST(ProjectFile, MalformedFilesAreErrorsAtTheirLines) {
  struct {
    ProjectKind kind;
    const char* text;
    uint32_t line;
    const char* says;
  } cases[] = {
      {ProjectKind::lazarus_project, "", 1, "malformed XML"},
      {ProjectKind::lazarus_project, "not xml at all", 1, "malformed XML"},
      {ProjectKind::lazarus_project,
       "<?xml version=\"1.0\"?>\n<CONFIG>\n  <ProjectOptions>\n</CONFIG>\n", 4,
       "malformed XML"},
      {ProjectKind::lazarus_package, "<CONFIG>\n<Package>\n<Name Value=\"x>\n",
       3, "malformed XML"},
      {ProjectKind::delphi_project, "<Project>\n  <PropertyGroup>\n", 2,
       "malformed XML"},
      {ProjectKind::lazarus_project, "<Project/>", 1, "root element"},
      {ProjectKind::delphi_project, "\n<CONFIG/>", 2, "root element"},
      {ProjectKind::lazarus_project, "<CONFIG>\n</CONFIG>", 1,
       "<ProjectOptions>"},
      {ProjectKind::lazarus_package, "<CONFIG/>", 1, "<Package>"},
  };
  for (const auto& c : cases) {
    ProjectSettings settings;
    std::vector<ConfigError> errors;
    // The kind is passed in directly, so the name "broken" needs no extension; it only names the
    // file in the errors.
    EXPECT_FALSE(ReadProjectFile(c.kind, c.text, "broken", {}, settings,
                                 errors))
        << c.text;
    // One fault gives one error: reading stops there and does not go on to complain of what is
    // missing after it.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].line, c.line) << c.text << ": " << errors[0].message;
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos)
        << errors[0].message;
  }
}

TEST(ProjectFile, KindByExtension) {
  // The directory and the upper case must both make no difference.
  EXPECT_EQ(ProjectKindOf("a/b.LPI"), ProjectKind::lazarus_project);
  EXPECT_EQ(ProjectKindOf("x.lpk"), ProjectKind::lazarus_package);
  EXPECT_EQ(ProjectKindOf("x.dproj"), ProjectKind::delphi_project);
  // A Delphi program source is not a project file, though its extension begins like ".dproj".
  EXPECT_FALSE(ProjectKindOf("x.dpr"));
  // Without a dot there is no extension, even if the whole name reads like one.
  EXPECT_FALSE(ProjectKindOf("lpi"));
}

}  // namespace
