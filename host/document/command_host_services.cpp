#include "host/document/command_host_services.h"
#include "host/document/recording_query_server.h"
#include "host/document/recording_tolerance_widget.h"
#include "host/document/stand_in_shape_nodes.h"
#include "host/document/stand_in_toggle_widget.h"
#include "host/services/stand_in_clock.h"
#include "host/services/stand_in_spectrum.h"
#include "host_api/igui_util.h"
#include "host_api/inax_date.h"
#include "host_api/inax_query_server.h"
#include "host_api/inax_spectrum_data.h"
#include "host_api/inax_time.h"
#include "host_api/irecent_file_handler.h"
#include "host_api/itolerance_widget.h"

#include "host/document/recording_markers_widget.h"
#include "host/document/stand_in_gui_persistence.h"
#include "host/document/stand_in_obj_selector.h"
#include "host/document/stand_in_p_array_itr.h"
#include "host/document/stand_in_target_tri_widget.h"
#include "host/search/stand_in_spacing_finder.h"
#include "host/services/stand_in_hook.h"
#include "host_api/idata_store.h"
#include "host_api/ievent_service.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_doc.h"
#include "host_api/igfx_renderer.h"
#include "host_api/igui_busy_block.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_status_bar.h"
#include "host_api/igui_theme_mgr.h"
#include "host_api/igui_themes.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_cmd_util.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_gui_persistence.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_obj_plane_widget.h"
#include "host_api/inax_obj_selector.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_p_array_itr.h"
#include "host_api/inax_pick_near_point.h"
#include "host_api/inax_pick_on_model.h"
#include "host_api/inax_pick_points_rect.h"
#include "host_api/inax_picking_cmd.h"
#include "host_api/inax_selector.h"
#include "host_api/inax_shape_factory.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/inax_toggle_widget.h"
#include "host_api/ipoint_spacing_finder.h"
#include "host_api/istate_mgr.h"
#include "host_api/isystem_util.h"
#include "host_api/iupdate_gui.h"

namespace {

// The names the destructor passes to removeService. A factory that captures this object or a
// pointer to one of its members must have its name here; otherwise a look-up after destruction
// would run the factory on freed memory.
const char* const kServiceNames[] = {
    IGfxRenderer::kInterfaceName,
    IGuiCursor::kInterfaceName,
    INaxPickOnModel::kInterfaceName,
    INaxSelector::kInterfaceName,
    IGuiBusyState::kInterfaceName,
    IGuiBusyBlock::kInterfaceName,
    IGuiThemeMgr::kInterfaceName,
    IMacroMgr::kInterfaceName,
    IDataStore::kInterfaceName,
    INaxMarkersWidget::kInterfaceName,
    IPointSpacingFinder::kInterfaceName,
    IGuiSimpleDlg::kInterfaceName,
    IGuiStatusBar::kInterfaceName,
    IUpdateGui::kInterfaceName,
    IGenGfxService::kInterfaceName,
    INaxNodeFactory::kInterfaceName,
    INaxPickingCmd::kInterfaceName,
    INaxShapeFactory::kInterfaceName,
    IGfxDoc::kInterfaceName,
    INaxDoc::kInterfaceName,
    INaxObjectRemover::kInterfaceName,
    INaxObjectUpdater::kInterfaceName,
    INaxObjectBuilder::kInterfaceName,
    ICounterStore::kInterfaceName,
    IGuiThemes::kInterfaceName,
    INaxPickNearPoint::kInterfaceName,
    INaxPickPointsRect::kInterfaceName,
    INaxPickVisibleRect::kInterfaceName,
    INaxPArrayItr::kInterfaceName,
    INaxObjPlaneWidget::kInterfaceName,
    IStateMgr::kInterfaceName,
    IToleranceWidget::kInterfaceName,
    INaxToggleWidget::kInterfaceName,
    INaxSpectrumData::kInterfaceName,
    INaxQueryServer::kInterfaceName,
    IRecentFileHandler::kInterfaceName,
    IGuiUtil::kInterfaceName,
    INaxDate::kInterfaceName,
    INaxTime::kInterfaceName,
    INaxObjSelector::kInterfaceName,
    ISystemUtil::kInterfaceName,
    INaxCmdUtil::kInterfaceName,
    IEventService::kInterfaceName,
    INaxGuiPersistence::kInterfaceName,
    INaxTargetTriWidget::kInterfaceName,
    IGfxViewMgr::kInterfaceName,
};

}  // namespace

// Initialisation follows the order of the members in the class, and that order matters:
// ownDisplay_ comes before display_, which may take its pointer, and display_ before busyState_,
// which is built on *display_. When the caller passes a display, ownDisplay_ stays null and the
// caller's display must outlive its use here. The host is kept by reference for the destructor, so
// it must outlive this object.
CommandHostServices::CommandHostServices(StandInHook& host, BusyDisplay* display)
    : host_(host),
      ownDisplay_(display ? nullptr : std::make_unique<BusyDisplay>()),
      display_(display ? display : ownDisplay_.get()),
      renderer_(new RecordingRenderer),
      cursor_(new RecordingCursor),
      pick_(new RecordingPickOnModel),
      selector_(new RecordingSelector),
      busyState_(new StandInBusyState(*display_)),
      theme_(new StandInThemeMgr),
      macros_(new StandInMacroMgr),
      settings_(new StandInSettingsStore),
      simpleDlg_(new StandInSimpleDlg),
      statusBar_(new RecordingStatusBar),
      updateGui_(new RecordingUpdateGui),
      gfx_(new StandInGfxService),
      nodes_(new StandInNodeFactory),
      shapes_(new StandInShapeFactory),
      gfxDoc_(new StandInGfxDoc),
      doc_(new StandInDoc),
      remover_(new StandInObjectRemover),
      updater_(new StandInObjectUpdater),
      builder_(new StandInObjectBuilder),
      counters_(new StandInCounterStore),
      themes_(new StandInThemes),
      states_(new RecordingStateMgr),
      spectrum_(new StandInSpectrum),
      queries_(new RecordingQueryServer),
      recentFiles_(new StandInRecentFiles),
      guiUtil_(new StandInGuiUtil),
      axisAligner_(new RecordingAxisAlignerWidget),
      scriptEngine_(new StandInScriptEngine),
      primFitter_(new StandInSpectrumPrimFitter),
      systemUtil_(new StandInSystemUtil),
      cmdUtil_(new StandInCmdUtil),
      events_(new StandInEventService),
      viewMgr_(new StandInViewMgr) {
    // addService offers the one object made above, the same one the accessor returns, so a test
    // can set it up or inspect it while a command uses it. addServiceFactory registers a function
    // to be called for each look-up instead; a plain create function is enough where the new
    // object needs nothing from this one.
    host.addService(ISystemUtil::kInterfaceName, systemUtil_.get());
    host.addService(INaxCmdUtil::kInterfaceName, cmdUtil_.get());
    host.addService(IEventService::kInterfaceName, events_.get());
    host.addServiceFactory(INaxGuiPersistence::kInterfaceName, StandInGuiPersistence::create);
    host.addServiceFactory(INaxTargetTriWidget::kInterfaceName, StandInTargetTriWidget::create);
    host.addService(ISpectrumPrimFitter::kInterfaceName, primFitter_.get());
    host.addService(IAxisAlignerWidget::kInterfaceName, axisAligner_.get());
    host.addService(IScriptEngine::kInterfaceName, scriptEngine_.get());
    host.addServiceFactory(INaxCircleItr::kInterfaceName, StandInCircleItr::create);
    host.addService(IGfxViewMgr::kInterfaceName, viewMgr_.get());
    host.addService(IRecentFileHandler::kInterfaceName, recentFiles_.get());
    host.addService(IGuiUtil::kInterfaceName, guiUtil_.get());
    host.addServiceFactory(INaxDate::kInterfaceName, StandInDate::create);
    host.addServiceFactory(INaxTime::kInterfaceName, StandInTime::create);
    host.addService(INaxSpectrumData::kInterfaceName, spectrum_.get());
    host.addService(INaxQueryServer::kInterfaceName, queries_.get());
    // Captures this because each look-up also updates lastToleranceWidget_; a second look-up
    // replaces the pointer to the first widget.
    host.addServiceFactory(IToleranceWidget::kInterfaceName, [this](void** iface) {
        INaxUnknown* made = RecordingToleranceWidget::create(iface);
        // create hands the interface back through a void pointer, so the cast goes to
        // IToleranceWidget first and only then down to the recording class. Casting the void
        // pointer straight to the class would give a wrong address if the interface is not at its
        // start.
        lastToleranceWidget_ =
            dynamic_cast<RecordingToleranceWidget*>(static_cast<IToleranceWidget*>(*iface));
        return made;
    });
    host.addServiceFactory(INaxToggleWidget::kInterfaceName, StandInToggleWidget::create);
    host.addService(IGfxRenderer::kInterfaceName, renderer_.get());
    host.addService(IGuiCursor::kInterfaceName, cursor_.get());
    host.addService(INaxPickOnModel::kInterfaceName, pick_.get());
    host.addService(INaxSelector::kInterfaceName, selector_.get());
    host.addService(IGuiBusyState::kInterfaceName, busyState_.get());
    host.addService(IGuiThemeMgr::kInterfaceName, theme_.get());
    host.addService(IMacroMgr::kInterfaceName, macros_.get());
    host.addService(IDataStore::kInterfaceName, settings_.get());
    host.addService(IGuiSimpleDlg::kInterfaceName, simpleDlg_.get());
    host.addService(IGuiStatusBar::kInterfaceName, statusBar_.get());
    host.addService(IUpdateGui::kInterfaceName, updateGui_.get());
    host.addService(IGenGfxService::kInterfaceName, gfx_.get());
    host.addService(INaxNodeFactory::kInterfaceName, nodes_.get());
    host.addService(IStateMgr::kInterfaceName, states_.get());
    host.addService(INaxShapeFactory::kInterfaceName, shapes_.get());
    host.addService(IGfxDoc::kInterfaceName, gfxDoc_.get());
    host.addService(INaxDoc::kInterfaceName, doc_.get());
    host.addService(INaxObjectRemover::kInterfaceName, remover_.get());
    host.addService(INaxObjectUpdater::kInterfaceName, updater_.get());
    host.addService(INaxObjectBuilder::kInterfaceName, builder_.get());
    host.addService(ICounterStore::kInterfaceName, counters_.get());
    host.addService(IGuiThemes::kInterfaceName, themes_.get());
    // The three point-pick factories share this one script, so what a test sets in pointPicks()
    // applies to whichever kind of pick a command looks up. The pointer stays valid because the
    // script is a direct member and this object can be neither copied nor moved.
    PointPickScript* picks = &pointPicks_;
    host.addServiceFactory(INaxPickNearPoint::kInterfaceName, [picks](void** iface) {
        return RecordingPickNearPoint::create(*picks, iface);
    });
    host.addServiceFactory(INaxPickPointsRect::kInterfaceName, [picks](void** iface) {
        return RecordingPickPointsRect::create(*picks, iface);
    });
    host.addServiceFactory(INaxPickVisibleRect::kInterfaceName, [picks](void** iface) {
        return RecordingPickVisibleRect::create(*picks, iface);
    });
    host.addServiceFactory(INaxPArrayItr::kInterfaceName, StandInPArrayItr::create);
    host.addServiceFactory(INaxObjPlaneWidget::kInterfaceName, [this](void** iface) {
        // log_ is read when the look-up happens, not when the factory is registered. A widget
        // therefore gets the log set by the latest copyCallsInto, or null if there was none.
        INaxUnknown* made = RecordingObjPlaneWidget::create(iface, log_);
        // The list holds a reference, so a test can still inspect the widget after the command has
        // let go of it. Entries are only ever added, one per look-up, and stay until this object
        // goes.
        planeWidgets_.emplace_back(
            dynamic_cast<RecordingObjPlaneWidget*>(static_cast<INaxObjPlaneWidget*>(*iface)));
        return made;
    });
    PickingScript* picking = &picking_;
    host.addServiceFactory(INaxPickingCmd::kInterfaceName, [picking](void** iface) {
        return RecordingPickingCmd::create(*picking, iface);
    });
    // Copies the pointer chosen in the initialiser list, so busy blocks and the busy state act on
    // the same display, whether it is the caller's or our own.
    BusyDisplay* shown = display_;
    host.addServiceFactory(IGuiBusyBlock::kInterfaceName, [shown](void** iface) {
        return StandInBusyBlock::create(*shown, iface);
    });
    // Takes the log at look-up time as the plane widgets do, but keeps no reference: the markers
    // widget belongs to whoever looked it up.
    host.addServiceFactory(INaxMarkersWidget::kInterfaceName, [this](void** iface) {
        return RecordingMarkersWidget::create(iface, log_);
    });
    host.addServiceFactory(IPointSpacingFinder::kInterfaceName, StandInSpacingFinder::create);
    // The factory captures the document service rather than a document, so it need not be
    // registered again when setDocument changes the document.
    StandInDoc* doc = doc_.get();
    host.addServiceFactory(INaxObjSelector::kInterfaceName,
                           [doc](void** iface) { return StandInObjSelector::create(*doc, iface); });
}

void CommandHostServices::copyCallsInto(CallLog* log) {
    // Kept for the markers and plane widgets still to be made. Those already handed out are not
    // visited below and keep the log they were created with.
    log_ = log;
    // The order of these calls does not affect the log, where lines appear as the services are
    // used. Passing null goes through the same calls and stops the copying everywhere, which is
    // needed before a log is destroyed ahead of the services.
    renderer_->copyCallsInto(log);
    cursor_->copyCallsInto(log);
    axisAligner_->copyCallsInto(log);
    primFitter_->copyCallsInto(log);
    pick_->copyCallsInto(log);
    selector_->copyCallsInto(log);
    // This may be the caller's display, which then copies its lines into the log too.
    display_->copyLinesInto(log);
    settings_->copyNoticesInto(log);
    theme_->copyCallsInto(log);
    statusBar_->copyCallsInto(log);
    gfx_->copyCallsInto(log);
    shapes_->copyCallsInto(log);
    remover_->copyCallsInto(log);
    updater_->copyCallsInto(log);
    builder_->copyCallsInto(log);
    doc_->copyCallsInto(log);
    // The pick and picking objects are made per look-up, so the log is attached to the records in
    // their shared scripts instead. The second argument is the prefix that tells their lines
    // apart, as in "picking mouseUp".
    pointPicks_.record.copyInto(log, "picks");
    picking_.record.copyInto(log, "picking");
    states_->copyCallsInto(log);
    cmdUtil_->copyCallsInto(log);
    events_->copyCallsInto(log);
    // The camera does the recording here, not the view manager that owns the view.
    viewMgr_->camera().copyCallsInto(log);
}

// The three services are told together so that looking up, removing and building objects concern
// the same document. Changing only one would leave the others on the former document.
void CommandHostServices::setDocument(StandInDocument* document) {
    doc_->setDocument(document);
    remover_->setDocument(document);
    builder_->setDocument(document);
}

// The body runs before the members are destroyed, so the names are withdrawn while the objects and
// scripts behind them still exist. Removal goes by name alone: a service that someone else has
// meanwhile registered on this host under a listed name is addressed as well.
CommandHostServices::~CommandHostServices() {
    for (const char* name : kServiceNames)
        host_.removeService(name);
}
