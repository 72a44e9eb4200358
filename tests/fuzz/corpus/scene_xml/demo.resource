<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The lamp room at the top of the Saltmere lighthouse. -->
	<resource name="lamp_room" type="scene_resource">
		<object name="room" local="2 0 0 0 2 0" color="0.5" sort="5">
			<lens name="lantern" model="Lantern_Brass" motion="Fade" shader_req="must_not_be" enable="true" visible="1" color="0.5 1 0 0" local="1 0 0 0 1 0 0 0 1 10 20 30" tooltip="brass lantern" sort="100" hint="lamp">
				<add_motion name="appear" first="0" last="1" length="0.5" target="lantern"/>
				<add_motion name="working" first="0" last="1" length="2" loop="1"/>
				<add_motion name="disappear" first="1" last="0" length="0.5" loop="TRUE"/>
				<add_motion/>
				<animation name="flicker" speed="2.5"/>
				<animation name="sway"/>
			</lens>
			<object name="shutter" visible="yes" enable="TRUE" side="left"/>
			<object name="shutter" visible="false" enable="0" side="right">
				<object name="hinge" sort="-3"/>
			</object>
			<object name="storm_glass" shader_req="must_be" color="1 0 0 1"/>
			<object name="logbook" shader_req="sometimes" local="1 0 0 0 1 0 0 0 1 -120 -60 0"/>
		</object>
		<camera name="keeper_view" fov="0.8" znear="1" zfar="3000" local="1 0 0 0 1 0 0 0 1 0 40 -900"/>
		<add_motion name="tide_bell"/>
		<animation name="gull" speed="3"/>
	</resource>
</resources>
