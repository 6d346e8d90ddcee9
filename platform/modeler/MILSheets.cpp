// The layer's surfaces and sheets made from scratch, the cut of a body by a sheet and the
// imprint of sheets on faces, over the kernel; and the parameters of a point on a surface.
#include "platform/modeler/MILSetup.h"

#include "geometry/FRParBox.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <vector>

// Makes surfaces and sheets and changes bodies with kernel operations, handing the results back as
// host entities. A new surface is first built as a kernel face, wrapped in a one-face temporary
// sheet, and then read from that sheet's face, which the surface keeps with it. Cutting and
// imprinting both run the kernel's splitter on the body's shape and carry attributes through its
// history; a cut makes two new bodies, while an imprint replaces the shape of the existing one.
// Kernel exceptions are turned into the answer 0.
MIL_MODELER MIL_MODELER::mil_modeler;

namespace {

using mil::detail::ShapeOf;

/// How far a surface made here reaches beyond what it was made from, in metres: far past any
/// part the host models.
constexpr double kReach = 100.0;

/// A temporary sheet body of one face, related to the host entity; null on failure.
CComPtr<IBody2> SheetOfOneFace(IUnknown* related, const TopoDS_Face& face) {
    // The face goes into a shell because the temporary body is made from a shell here, not from a
    // bare face.
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, face);
    return mil::detail::TemporaryBody(related, kernel::Shape::fromOcc(shell));
}

/// The surface of the one face of the sheet, reached through that face.
int SurfaceOfSheet(const CComPtr<IBody2>& sheet, MOD_SURFACE& surface) {
    if (!sheet) return 0;
    const MOD_FACE face = MOD_BODY(sheet.p).face();
    if (face.isNULL()) return 0;
    CComPtr<ISurface> host;
    if (FAILED(face.data()->GetSurface(&host)) || !host) return 0;
    // The face is passed along because param and CreateSheetFromSurface work from the surface's
    // face and answer 0 without one.
    surface = MOD_SURFACE(host.p, face.data());
    return 1;
}

}  // namespace

int MOD_SURFACE::param(const FRPosition& p, double& u, double& v) const {
    const kernel::Shape face = ShapeOf(m_face);
    if (face.isNull()) return 0;
    try {
        // This form of the call applies the face's placement to the surface, so p can be given in
        // the body's coordinates.
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face.occ()));
        if (surface.IsNull()) return 0;
        ShapeAnalysis_Surface analysis(surface);
        // The point is projected, so one lying off the surface gets the parameters of its
        // projection; u and v are written only on success.
        const gp_Pnt2d uv = analysis.ValueOfUV(gp_Pnt(p.x(), p.y(), p.z()), 1e-9);
        u = uv.X();
        v = uv.Y();
        return 1;
    } catch (const Standard_Failure&) {
        return 0;
    }
}

int MIL_MODELER::CreateSweepSurface(const MOD_CURVE& curve, const FRUnitVector& direction, MOD_SURFACE& surface) {
    const kernel::Shape edge = ShapeOf(curve.edge());
    const gp_Vec along(direction.x(), direction.y(), direction.z());
    // The length check must come before Normalized, which throws for a zero vector and here would
    // do so only as a silent kernel failure.
    if (edge.isNull() || edge.type() != kernel::ShapeType::Edge || along.Magnitude() < 1e-12) return 0;
    try {
        // The edge moved back by the reach, then swept twice the reach: a surface that runs
        // through the edge itself.
        const gp_Vec unit = along.Normalized();
        gp_Trsf back;
        back.SetTranslation(-kReach * unit);
        const TopoDS_Shape start = edge.occ().Moved(TopLoc_Location(back));
        // With a reach of 100, an edge at height 0 swept along z starts at -100 and runs 200,
        // ending at +100. Standard_True makes the sweep copy its base, so the result does not
        // share the body's own edge.
        BRepPrimAPI_MakePrism sweep(start, 2.0 * kReach * unit, Standard_True);
        if (!sweep.IsDone()) return 0;
        // Sweeping one edge gives one face, so the first one found is the whole result.
        TopExp_Explorer it(sweep.Shape(), TopAbs_FACE);
        if (!it.More()) return 0;
        return SurfaceOfSheet(SheetOfOneFace(curve.edge(), TopoDS::Face(it.Current())), surface);
    } catch (const Standard_Failure&) {
        return 0;
    }
}

int MIL_MODELER::CreatePlaneSurface(const FRPosition& point, const FRUnitVector& normal, MOD_SURFACE& surface) {
    const gp_Vec n(normal.x(), normal.y(), normal.z());
    IModeler* host = modeler();
    if (n.Magnitude() < 1e-12 || host == nullptr) return 0;
    try {
        const gp_Pln plane(gp_Pnt(point.x(), point.y(), point.z()), gp_Dir(n));
        // The bounds are plane parameters measured from the point, which gives a square 200 metres
        // wide centred on it.
        BRepBuilderAPI_MakeFace face(plane, -kReach, kReach, -kReach, kReach);
        if (!face.IsDone()) return 0;
        // A body the modeler makes tells the layer which host the new sheet belongs to.
        CComPtr<IBody2> anchor;
        // The box's size and place do not matter, as it only serves as the related entity and is
        // let go on return.
        if (host->CreateBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0, &anchor) != S_OK || !anchor) return 0;
        return SurfaceOfSheet(SheetOfOneFace(anchor, face.Face()), surface);
    } catch (const Standard_Failure&) {
        return 0;
    }
}

int MIL_MODELER::CreateSheetFromSurface(const MOD_SURFACE& surface, const FRParBox& range, MOD_BODY& sheet) {
    IModeler* host = modeler();
    if (host == nullptr || surface.face() == nullptr) return 0;
    CComPtr<IBody2> made;
    // Comparing with S_OK also refuses success codes such as S_FALSE. The bounds go in as low u,
    // high u, low v, high v, and the caller's sheet is set only when a body came back.
    if (host->CreateSheetFromSurface(surface.face(), range.low().u, range.high().u, range.low().v, range.high().v,
                                     &made) != S_OK ||
        !made)
        return 0;
    sheet = MOD_BODY(made.p);
    return 1;
}

int MIL_MODELER::CutBodyWithSheet(const MOD_BODY& body, const MOD_BODY& sheet, MOD_BODY& first, MOD_BODY& second) {
    const kernel::Shape solid = ShapeOf(body.data());
    const kernel::Shape tool = ShapeOf(sheet.data());
    if (solid.isNull() || tool.isNull()) return 0;
    std::vector<kernel::Shape> pieces;
    try {
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape arguments, tools;
        // The argument is what gets split, and the tool only divides it, so the sheet itself is no
        // part of the result.
        arguments.Append(solid.occ());
        tools.Append(tool.occ());
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        if (!splitter.IsDone() || splitter.HasErrors()) return 0;
        mil::detail::CarryAttributes(solid, kernel::ShapeHistory::fromOcc(splitter.History()));
        // Only solids are collected, as they are the pieces of the body.
        for (TopExp_Explorer it(splitter.Shape(), TopAbs_SOLID); it.More(); it.Next())
            pieces.push_back(kernel::Shape::fromOcc(it.Current()));
    } catch (const Standard_Failure&) {
        return 0;
    }
    // A sheet that misses the body leaves one solid, and one that crosses two arms of a U-shaped
    // body can leave three; both answer 0.
    if (pieces.size() != 2) return 0;
    CComPtr<IBody2> a = mil::detail::TemporaryBody(body.data(), pieces[0]);
    CComPtr<IBody2> b = mil::detail::TemporaryBody(body.data(), pieces[1]);
    if (!a || !b) return 0;
    // Both outputs are set together, after both bodies exist, so a failure leaves the caller's
    // objects untouched.
    first = MOD_BODY(a.p);
    second = MOD_BODY(b.p);
    return 1;
}

int MIL_MODELER::ImprintFaces(const MODENT_LIST& faces, const MODENT_LIST& tools) {
    if (faces.num_ents() == 0 || tools.num_ents() == 0) return 0;
    // The first face decides which body is changed, so all the faces must belong to it.
    const MOD_BODY body = MOD_FACE(faces[0]).body();
    const kernel::Shape solid = ShapeOf(body.data());
    if (solid.isNull()) return 0;
    try {
        // The lines where each tool crosses each face, laid on the solid as new edges.
        TopTools_ListOfShape lines;
        for (int i = 0; i < faces.num_ents(); ++i) {
            const kernel::Shape face = ShapeOf(MOD_FACE(faces[i]).data());
            if (face.isNull()) return 0;
            for (int j = 0; j < tools.num_ents(); ++j) {
                const kernel::Shape tool = ShapeOf(MOD_FACE(tools[j]).data());
                if (tool.isNull()) return 0;
                // Standard_False postpones the computation until Build, so that the options below
                // take effect.
                BRepAlgoAPI_Section section(face.occ(), tool.occ(), Standard_False);
                // Asks for each line's curve in the parameter space of the body's face, the first
                // argument, since that is the face to be split.
                section.ComputePCurveOn1(Standard_True);
                section.Approximation(Standard_False);
                section.Build();
                if (!section.IsDone() || section.HasErrors()) return 0;
                for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next()) lines.Append(it.Current());
            }
        }
        // A pair that does not cross adds no lines; only when no pair crosses is there nothing to
        // imprint.
        if (lines.IsEmpty()) return 0;
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape arguments;
        arguments.Append(solid.occ());
        splitter.SetArguments(arguments);
        // The tools are edges, not the tool faces themselves, so they divide faces of the solid
        // without cutting through its volume.
        splitter.SetTools(lines);
        splitter.Build();
        if (!splitter.IsDone() || splitter.HasErrors()) return 0;
        TopExp_Explorer it(splitter.Shape(), TopAbs_SOLID);
        if (!it.More()) return 0;
        const kernel::Shape split = kernel::Shape::fromOcc(it.Current());
        // Lines that merely run along existing edges split nothing. A box has 6 faces, and one
        // line right across a face makes 7; a result still at 6 answers 0 and the body stays as it
        // was.
        if (kernel::Topology(split).faces().size() <= kernel::Topology(solid).faces().size()) return 0;
        mil::detail::CarryAttributes(solid, kernel::ShapeHistory::fromOcc(splitter.History()));
        return mil::detail::ReplaceTemporaryBody(body.data(), split) ? 1 : 0;
    } catch (const Standard_Failure&) {
        return 0;
    }
}
