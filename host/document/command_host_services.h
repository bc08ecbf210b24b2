#pragma once
// The host services that the module's commands look up by name, offered on
// a stand-in host for as long as this object lives:
//   "IGfxRenderer"        RecordingRenderer
//   "IGuiCursor"          RecordingCursor
//   "INaxPickOnModel"     RecordingPickOnModel
//   "INaxSelector"        RecordingSelector
//   "IGuiBusyState"       StandInBusyState   over the busy display
//   "IGuiBusyBlock"       a new StandInBusyBlock per look-up, on the display
//   "IGuiThemeMgr"        StandInThemeMgr
//   "IMacroMgr"           StandInMacroMgr
//   "IDataStore"          StandInSettingsStore (the settings and notices)
//   "INaxMarkersWidget"   a new RecordingMarkersWidget per look-up
//   "IPointSpacingFinder" a new StandInSpacingFinder per look-up
//   "IGuiSimpleDlg"       StandInSimpleDlg
//   "IGuiStatusBar"       RecordingStatusBar
//   "IUpdateGui"          RecordingUpdateGui
//   "IGenGfxService"      StandInGfxService
//   "INaxNodeFactory"     StandInNodeFactory
//   "INaxShapeFactory"    StandInShapeFactory
//   "IGfxDoc"             StandInGfxDoc (answering "INaxDataReceiver" too)
//   "INaxObjectUpdater"   StandInObjectUpdater
//   "INaxDoc"             StandInDoc (on the document given, if any)
//   "INaxObjectRemover"   StandInObjectRemover (likewise)
//   "INaxObjectBuilder"   StandInObjectBuilder (likewise)
//   "ICounterStore"       StandInCounterStore (the document's counters)
//   "IGuiThemes"          StandInThemes
//   "INaxPickNearPoint"   a new RecordingPickNearPoint per look-up, on pointPicks()
//   "INaxPickPointsRect"  a new RecordingPickPointsRect per look-up, likewise
//   "INaxPArrayItr"       a new StandInPArrayItr per look-up
//   "INaxObjPlaneWidget"  a new RecordingObjPlaneWidget per look-up (kept in
//                         planeWidgets())
//   "INaxPickingCmd"      a new RecordingPickingCmd per look-up, on picking()
//   "IStateMgr"           RecordingStateMgr
//   "IToleranceWidget"    a new RecordingToleranceWidget per look-up (the
//                         last one made in lastToleranceWidget())
//   "INaxSpectrumData"    StandInSpectrum
//   "INaxQueryServer"     RecordingQueryServer
//   "IRecentFileHandler"  StandInRecentFiles
//   "IGuiUtil"            StandInGuiUtil (the file dialogs, answered without a user)
//   "INaxDate", "INaxTime" a new StandInDate / StandInTime per look-up
//   "INaxObjSelector"     a new StandInObjSelector per look-up, on doc()
//   "ISystemUtil"         StandInSystemUtil
//   "INaxCmdUtil"         StandInCmdUtil
//   "IEventService"       StandInEventService
//   "INaxGuiPersistence"  a new StandInGuiPersistence per look-up
//   "INaxTargetTriWidget" a new StandInTargetTriWidget per look-up
//   "IAxisAlignerWidget"  RecordingAxisAlignerWidget
//   "IScriptEngine"       StandInScriptEngine (not running until told)
//   "INaxCircleItr"       a new StandInCircleItr per look-up
//   "ISpectrumPrimFitter" StandInSpectrumPrimFitter
//   "IGfxViewMgr"         StandInViewMgr (one view and its recording camera)
// The busy display is the caller's (a plain recording one when none is
// given). The services are removed again when this object goes.
//
// copyCallsInto gathers what the recording services record into one log, in
// the order the calls came: renderer, cursor, picking on the model, selector,
// busy display, settings notices, theme manager, status bar, graphics
// service, shape factory, object remover, object updater, region picking, point picks,
// interaction states, the camera and the markers and plane widgets made from then on
// (each line behind its service's prefix: "cursor push 4", "busy end",
// "status push Ready", "picking mouseUp", "state enterState SelectionCmd").

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "host/document/recording_axis_aligner_widget.h"
#include "host/document/recording_cursor.h"
#include "host/document/recording_obj_plane_widget.h"
#include "host/document/recording_pick_on_model.h"
#include "host/document/recording_picking_cmd.h"
#include "host/document/recording_point_picks.h"
#include "host/document/recording_query_server.h"
#include "host/document/recording_renderer.h"
#include "host/document/recording_selector.h"
#include "host/document/recording_state_mgr.h"
#include "host/document/recording_status_bar.h"
#include "host/document/recording_tolerance_widget.h"
#include "host/document/recording_update_gui.h"
#include "host/document/stand_in_doc_access.h"
#include "host/document/stand_in_gfx_doc.h"
#include "host/document/stand_in_gfx_service.h"
#include "host/document/stand_in_macro_mgr.h"
#include "host/document/stand_in_node_factory.h"
#include "host/document/stand_in_object_builder.h"
#include "host/document/stand_in_object_updater.h"
#include "host/document/stand_in_shape_factory.h"
#include "host/document/stand_in_simple_dlg.h"
#include "host/document/stand_in_themes.h"
#include "host/document/stand_in_view_mgr.h"
#include "host/services/busy_display.h"
#include "host/services/call_log.h"
#include "host/services/stand_in_busy.h"
#include "host/services/stand_in_cmd_util.h"
#include "host/services/stand_in_counter_store.h"
#include "host/services/stand_in_gui_util.h"
#include "host/services/stand_in_recent_files.h"
#include "host/services/stand_in_script_engine.h"
#include "host/services/stand_in_settings_store.h"
#include "host/services/stand_in_spectrum.h"
#include "host/services/stand_in_spectrum_prim_fitter.h"
#include "host/services/stand_in_system_util.h"

class StandInDocument;
class StandInHook;

class CommandHostServices {
public:
    explicit CommandHostServices(StandInHook& host, BusyDisplay* display = nullptr);
    ~CommandHostServices();
    CommandHostServices(const CommandHostServices&) = delete;
    CommandHostServices& operator=(const CommandHostServices&) = delete;

    RecordingRenderer& renderer() { return *renderer_; }
    RecordingCursor& cursor() { return *cursor_; }
    RecordingPickOnModel& pick() { return *pick_; }
    RecordingSelector& selector() { return *selector_; }
    StandInBusyState& busyState() { return *busyState_; }
    StandInThemeMgr& theme() { return *theme_; }
    StandInMacroMgr& macros() { return *macros_; }
    StandInSettingsStore& settings() { return *settings_; }
    BusyDisplay& display() { return *display_; }
    StandInSimpleDlg& simpleDlg() { return *simpleDlg_; }
    RecordingStatusBar& statusBar() { return *statusBar_; }
    RecordingUpdateGui& updateGui() { return *updateGui_; }
    StandInGfxService& gfx() { return *gfx_; }
    StandInNodeFactory& nodes() { return *nodes_; }
    StandInShapeFactory& shapes() { return *shapes_; }
    StandInGfxDoc& gfxDoc() { return *gfxDoc_; }
    StandInDoc& doc() { return *doc_; }
    StandInCounterStore& counters() { return *counters_; }
    StandInObjectRemover& remover() { return *remover_; }
    StandInObjectUpdater& updater() { return *updater_; }
    StandInObjectBuilder& builder() { return *builder_; }
    StandInThemes& themes() { return *themes_; }
    PointPickScript& pointPicks() { return pointPicks_; }
    // The plane widgets made so far (each held), oldest first.
    const std::vector<IPtr<RecordingObjPlaneWidget>>& planeWidgets() const { return planeWidgets_; }
    // The document the document services work on (null: none).
    void setDocument(StandInDocument* document);
    PickingScript& picking() { return picking_; }
    RecordingStateMgr& states() { return *states_; }
    StandInSpectrum& spectrum() { return *spectrum_; }
    RecordingQueryServer& queries() { return *queries_; }
    StandInRecentFiles& recentFiles() { return *recentFiles_; }
    StandInGuiUtil& guiUtil() { return *guiUtil_; }
    RecordingAxisAlignerWidget& axisAligner() { return *axisAligner_; }
    StandInScriptEngine& scriptEngine() { return *scriptEngine_; }
    StandInSpectrumPrimFitter& primFitter() { return *primFitter_; }
    // The tolerance widget made last (null before the first look-up); it
    // lives as long as whoever looked it up holds it.
    RecordingToleranceWidget* lastToleranceWidget() const { return lastToleranceWidget_; }
    StandInSystemUtil& systemUtil() { return *systemUtil_; }
    StandInCmdUtil& cmdUtil() { return *cmdUtil_; }
    StandInEventService& events() { return *events_; }
    StandInViewMgr& viewMgr() { return *viewMgr_; }

    // From now on the services copy their calls into `log` (none: null).
    void copyCallsInto(CallLog* log);

private:
    StandInHook& host_;
    std::unique_ptr<BusyDisplay> ownDisplay_;
    BusyDisplay* display_;
    IPtr<RecordingRenderer> renderer_;
    IPtr<RecordingCursor> cursor_;
    IPtr<RecordingPickOnModel> pick_;
    IPtr<RecordingSelector> selector_;
    IPtr<StandInBusyState> busyState_;
    IPtr<StandInThemeMgr> theme_;
    IPtr<StandInMacroMgr> macros_;
    IPtr<StandInSettingsStore> settings_;
    IPtr<StandInSimpleDlg> simpleDlg_;
    IPtr<RecordingStatusBar> statusBar_;
    IPtr<RecordingUpdateGui> updateGui_;
    IPtr<StandInGfxService> gfx_;
    IPtr<StandInNodeFactory> nodes_;
    IPtr<StandInShapeFactory> shapes_;
    IPtr<StandInGfxDoc> gfxDoc_;
    IPtr<StandInDoc> doc_;
    IPtr<StandInObjectRemover> remover_;
    IPtr<StandInObjectUpdater> updater_;
    IPtr<StandInObjectBuilder> builder_;
    IPtr<StandInCounterStore> counters_;
    IPtr<StandInThemes> themes_;
    IPtr<RecordingStateMgr> states_;
    PointPickScript pointPicks_;
    std::vector<IPtr<RecordingObjPlaneWidget>> planeWidgets_;
    PickingScript picking_;
    IPtr<StandInSpectrum> spectrum_;
    IPtr<RecordingQueryServer> queries_;
    IPtr<StandInRecentFiles> recentFiles_;
    IPtr<StandInGuiUtil> guiUtil_;
    IPtr<RecordingAxisAlignerWidget> axisAligner_;
    IPtr<StandInScriptEngine> scriptEngine_;
    IPtr<StandInSpectrumPrimFitter> primFitter_;
    RecordingToleranceWidget* lastToleranceWidget_ = nullptr;
    IPtr<StandInSystemUtil> systemUtil_;
    IPtr<StandInCmdUtil> cmdUtil_;
    IPtr<StandInEventService> events_;
    IPtr<StandInViewMgr> viewMgr_;
    CallLog* log_ = nullptr;
};
