<resources>
<resource name="mira" type="scene_resource">
		<object name="body" motion="speaker_slide" local="1 0 0 0 1 0 0 0 1 40 110 0">
			<add_motion name="move_in" first="0" last="1" length="0.4"/>
			<add_motion name="move_out" first="1" last="2" length="0.3"/>
			<geometry name="portrait" model="st_mira" motion="glow">
				<add_motion name="dialogue_start" first="0" last="0.5" length="0.25"/>
				<add_motion name="dialogue_stop" first="0.5" last="1" length="0.25"/>
			</geometry>
		</object>
		<object name="cloud" motion="mg_window" local="1 0 0 0 1 0 0 0 1 250 330 -5">
			<add_motion name="move_in" first="0" last="0" length="0.05"/>
			<add_motion name="dialogue_start" first="0" last="1" length="0.25"/>
			<add_motion name="dialogue_stop" first="1" last="2" length="0.25"/>
			<geometry name="back" model="st_cloud"/>
			<text name="text" model="st_cloud" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
		</object>
	</resource>
</resources>
